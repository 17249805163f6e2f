/*
 * Draws the photo row in one of two looks, a strip of thumbnails or an invitation to add a photo.
 * Both are built once in the constructor, and each refresh shows the one that suits the row's
 * photo count. The refresh first works out how many thumbnails fit, then adds or deletes slots to
 * match, and last asks the row for each slot's picture. Those requests may start downloads, so the
 * order and the number of slots decide what is fetched.
 */
#include "detail/sections/photos/LFDetailPhotosCell.h"

#include "detail/actions/LFDetailActionButton.h"
#include "detail/engine/DetailConstants.h"
#include "detail/sections/SectionParts.h"
#include "detail/sections/photos/LFDetailPhotoSectionViewModel.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"

#include <QBoxLayout>

namespace qh {
namespace {

using Row = LFDetailPhotosCellViewModel;

// Used both to lay out the cell and to count the thumbnails that fit, so the two agree.
constexpr QMargins kMargins{kDetailViewDefaultHorizontalPadding, kDetailViewDefaultVerticalPadding,
                            kDetailViewDefaultHorizontalPadding, kDetailViewLargePadding};

} // namespace

// `makeEmptySetView` runs before the constructor's body, when `m_galleryView` and
// `m_thumbnailLayout` are not yet set, so it must not use them.
LFDetailPhotosCell::LFDetailPhotosCell() : m_viewAllPhotosButton(new Button), m_emptySetView(makeEmptySetView()) {
    auto *title = new Label(QuillhavenStrings::ViewAllPhotosButtonTitle(), lf_subHeaderFont(), lf_mediumGrayColor(), 2);
    title->setAlignment(Qt::AlignCenter);
    // Touches pass through the title to the button beneath it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    fill(m_viewAllPhotosButton, title);
    m_viewAllPhotosButton->setObjectName(u"detail_photos_cell"_s);
    // The title may be broken over two lines; `simplified` turns the break into a space for the
    // spoken name.
    m_viewAllPhotosButton->setAccessibleName(title->text().simplified());
    m_viewAllPhotosButton->setFixedSize(kThumbnailSize, kThumbnailSize);
    m_viewAllPhotosButton->setBackgroundColor(Qt::white);
    m_viewAllPhotosButton->tapped.connect(this, [this] { viewModel<Row>().openGallery(); });

    // Thumbnails have a layout of their own within the strip. Slots appended to it later therefore
    // still stand before the tile, and the stretch keeps them all to the left.
    const Stack thumbnails = row();
    m_thumbnailLayout = thumbnails.layout();
    m_galleryView = row({thumbnails, m_viewAllPhotosButton, stretch()}).toWidget();
    m_galleryView->setObjectName(u"detail_photos_cell"_s);
    // One height for both looks, since the photos arrive after the row has been measured.
    m_galleryView->setFixedHeight(kThumbnailSize);
    m_emptySetView->setFixedHeight(kThumbnailSize);
    column({m_galleryView, m_emptySetView}).margins(kMargins).into(this);
}

int LFDetailPhotosCell::maxVisiblePhotos(int width) {
    // With side margins of 10, a width of 300 leaves 300 - 20 - 50 = 230, which holds 4 whole
    // thumbnails. The tile's place is taken off even when the tile is hidden, and a width too
    // small for anything gives 0.
    return std::max(0, (width - kMargins.left() - kMargins.right() - kThumbnailSize) / kThumbnailSize);
}

void LFDetailPhotosCell::refreshViews() {
    Row &row = viewModel<Row>();
    const int visible = std::min(maxVisiblePhotos(maximumCellWidth()), row.photoCount());
    m_galleryView->setVisible(row.photoCount() > 0);
    m_emptySetView->setVisible(row.photoCount() == 0);
    setSpokenText(row.photoCount() > 0 ? QuillhavenStrings::SessionDetailPhotosTitle()
                                       : QuillhavenStrings::SessionDetailPhotosEmptySetMessage());
    // The tile appears only when photos are left over. Where 4 fit, 4 photos fill the strip
    // without it, and 5 show 4 thumbnails and the tile.
    m_viewAllPhotosButton->setVisible(visible < row.photoCount());
    // A cell that only measures gets no slots, so it asks for no pictures and starts no downloads.
    // Its height is fixed and does not depend on them.
    setPhotoCount(isSizingCell() ? 0 : visible);
    for (int index = 0; index < m_thumbnails.size(); ++index) {
        const Image thumbnail = row.imageAtIndex(index);
        m_thumbnails[index]->setImage(thumbnail);
        // A slot spins until its picture has come.
        m_thumbnails[index]->findChild<ActivityIndicator *>()->setAnimating(thumbnail.isNull());
    }
}

QWidget *LFDetailPhotosCell::makeEmptySetView() {
    auto *icon =
        new ImageView(lf_bundleImageNamed(u"detail-view/default/icons/icon_photos.png"_s), ContentMode::Center);
    icon->setTintColor(lf_avatarGrayColor());
    Label *label = detailSubtitleLabel({});
    lf_applyLocalizationAndAccessibility(label,
                                         LFLocalizationAndAccessibilityManager::SessionDetailPhotosEmptySetMessage());
    // The invitation stands midway between the icon and the button.
    label->setAlignment(Qt::AlignCenter);
    // The photo action's own button, under the invitation's title.
    LFDetailActionButton *button = LFDetailActionButton::actionButtonWithActionType(DetailActionType::Photo);
    lf_applyLocalizationAndAccessibility(button,
                                         LFLocalizationAndAccessibilityManager::DetailPageEmptySetPhotoButtonTitle());
    // The button stays disabled until the action completes, so a second tap cannot start it twice.
    // The row calls the completion even when the record is not found.
    button->tapped.connect(this, [this, button] {
        button->setEnabled(false);
        viewModel<Row>().performPhotoEmptySetActionFromButton(button,
                                                              guarded(button, [button] { button->setEnabled(true); }));
    });
    return row({icon, grow(row({label}).margins({10, 0, 2, 0})), centered(button)}).toWidget();
}

void LFDetailPhotosCell::setPhotoCount(int count) {
    // Slots leave from the end, so those that remain keep the index their tap handler was given.
    // Deleting the widget also takes it out of the layout.
    while (m_thumbnails.size() > count)
        delete m_thumbnails.takeLast();
    for (int index = int(m_thumbnails.size()); index < count; ++index) {
        auto *thumbnail = new ImageView({}, ContentMode::AspectFill);
        thumbnail->setObjectName(u"detail_photos_thumbnail"_s);
        thumbnail->setFixedSize(kThumbnailSize, kThumbnailSize);
        thumbnail->setBackgroundColor(lf_lightGrayColor());
        // `refreshViews` finds the spinner as a child of its thumbnail, so every slot must have
        // one.
        auto *spinner = new ActivityIndicator;
        spinner->setColor(Qt::white);
        pin(thumbnail, spinner, Qt::AlignCenter);
        // The index is fixed but the photo is not: a tap opens whatever the row holds at that
        // place by then.
        onTap(thumbnail, [this, index] { viewModel<Row>().openGalleryDetailForIndex(index); });
        m_thumbnailLayout->addWidget(thumbnail);
        m_thumbnails.append(thumbnail);
    }
}

} // namespace qh
