#include "lists/table_list/KVQListCell.h"

#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/TableCell.h"
#include "lists/table_list/KVQBookmarkButton.h"
#include "lists/table_list/KVQListItem.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

#include <QBoxLayout>

namespace qh {

namespace {

constexpr int kPhotoSize = 48;
constexpr int kPhotoRowHeight = 68;
constexpr int kPadding = 12;
constexpr int kLineGap = 5;

} // namespace

KVQListCell::KVQListCell()
    : m_imageView(new ImageView), m_titleLabel(new Label({}, style::boldFont(14), style::kText, 0)),
      m_subtitleLabel(new Label({}, style::font(12), style::kSecondaryText, 0)),
      m_favoritesButton(new KVQBookmarkButton), m_disclosureView(new ImageView(disclosureImage())) {
    m_imageView->setObjectName(u"list_item_image"_s);
    m_titleLabel->setObjectName(u"list_item_title"_s);
    m_subtitleLabel->setObjectName(u"list_item_subtitle"_s);
    m_favoritesButton->setObjectName(u"list_item_bookmark_button"_s);

    m_imageView->setFixedSize(kPhotoSize, kPhotoSize);
    m_favoritesButton->setFixedSize(style::kTouchTarget, style::kTouchTarget);
    m_disclosureView->setTintColor(style::kPlaceholder);
    m_subtitleLabel->setContentsMargins(0, kLineGap, 0, 0);
    setTextColorWithThemeKey(m_titleLabel, themeKey::kListItemTitleText);

    const Stack texts = column({stretch(), m_titleLabel, m_subtitleLabel, stretch()}).margins(0, kPadding);
    row({m_imageView, grow(texts), m_favoritesButton, centered(m_disclosureView)}).spacing(kPadding).into(this);
}

void KVQListCell::setItem(const std::shared_ptr<KVQListItem> &item, Options options) {
    m_titleLabel->setText(item->text.value_or(QString()));
    m_subtitleLabel->setText(item->subtitle.value_or(QString()));
    m_subtitleLabel->setHidden(m_subtitleLabel->text().isEmpty());
    m_imageView->setImage(item->image);
    m_imageView->setVisible(options.allowsPhoto);
    m_favoritesButton->setVisible(options.allowsBookmarks);
    // A row that leads on says so, unless its bookmark button stands where the arrow would.
    m_disclosureView->setVisible(item->intent && !options.allowsBookmarks);
    // On the sponsors' highlight the quiet colour of subtitles may not read well.
    setTextColorWithThemeKey(m_subtitleLabel,
                             item->isEmphasized ? themeKey::kListItemTitleText : themeKey::kListItemSecondaryTitle,
                             style::kSecondaryText);

    // The button's touch target has room of its own around the icon.
    layout()->setContentsMargins(style::kMargin, 0, options.allowsBookmarks ? 6 : style::kMargin, 0);
    setMinimumHeight(options.allowsPhoto ? kPhotoRowHeight : style::kTouchTarget);
    setSeparatorInset(style::kMargin + (options.allowsPhoto ? kPhotoSize + kPadding : 0));

    const auto showBookmark = [this, item = item.get()] { m_favoritesButton->setBookmarked(item->isBookmarked()); };
    showBookmark();
    item->bookmarkChanged.connect(untilReuse(), showBookmark);
    m_favoritesButton->tapped.connect(untilReuse(), [item] { item->toggleBookmark(); });
}

} // namespace qh
