/*
 * Fills and lays out a list row whose height follows from its texts. setItem copies the item into
 * the views and ties the bookmark button to it. heightForWidth and layoutSubviews both go through
 * layoutFramesForDisplayItems, so the height asked for and the frames set come from one
 * calculation. The first takes its input from the item and options, the second from the views, so
 * setItem must keep the two in step.
 */
#include "lists/table_list/KVQListCell.h"

#include "foundation/strings/Strings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "lists/table_list/KVQBookmarkButton.h"
#include "lists/table_list/KVQListItem.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

namespace qh {

namespace {

constexpr qreal kImageSize = 48;
constexpr qreal kImageGap = 8;
/// The texts begin a little lower beside a picture than its top.
constexpr qreal kImageTextDrop = 4;
constexpr QSizeF kAccessorySize{30, 32};
constexpr qreal kAccessoryGap = 5;
constexpr qreal kAccessoryRise = 7;
constexpr qreal kRightMargin = 16;
constexpr qreal kBottomMargin = 12;
constexpr qreal kLineGap = 5;
constexpr int kRowHeight = 44;
constexpr int kPhotoRowHeight = 64;

/// Texts are measured in bold, the subtitle too, so that a row is never too low for them.
qreal textHeight(const MaybeText &text, qreal fontSize, qreal width) {
    if (!text)
        return 0;
    // An empty text is measured as a space and so takes one line, unlike an absent one, which
    // takes nothing.
    const Label measure(text->isEmpty() ? u" "_s : *text, style::boldFont(fontSize), style::kText, 0);
    // Rounding down keeps the text from being measured at more width than it gets.
    return measure.heightForWidth(qFloor(width));
}

QRect rounded(const QRectF &frame) {
    return QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
}

} // namespace

// With a picture and a button at width 320, the picture spans 8 to 56 both ways, and the texts
// start at x 64 and y 12 and end at x 269, which is 320 less 16, 30 and 5. A title 17 high and a
// subtitle 15 high reach down to 49, or 54 with the gap, so the picture decides and the container
// is 56 + 12 = 68 high.
KVQListCell::Frames KVQListCell::layoutFramesForDisplayItems(const DisplayItems &items, qreal width) {
    Frames frames;
    const qreal margin = items.hasImage ? 8 : 12;
    qreal left = margin;
    qreal top = margin;
    qreal right = width - kRightMargin;
    qreal bottom = 0;
    const auto reach = [&bottom](const QRectF &frame) { bottom = std::max(bottom, frame.bottom()); };

    if (items.hasImage) {
        frames.image = {left, top, kImageSize, kImageSize};
        reach(frames.image);
        left += kImageSize + kImageGap;
        top += kImageTextDrop;
    }

    const QSizeF box = items.hasAccessory ? kAccessorySize : QSizeF();
    frames.accessory = {right - box.width(), top, box.width(), box.height()};
    reach(frames.accessory);
    right -= box.width() + kAccessoryGap;
    // The button is moved up only after its place was counted, so the move does not shorten the
    // row.
    frames.accessory.translate(0, -kAccessoryRise);

    if (items.title) {
        frames.title = {left, top, right - left, textHeight(items.title, 14, right - left)};
        reach(frames.title);
        top = frames.title.bottom() + kLineGap;
    }
    if (items.subtitle) {
        frames.subtitle = {left, top, right - left, textHeight(items.subtitle, 12, right - left)};
        top = frames.subtitle.bottom() + kLineGap;
        reach({left, top, 0, 0});
    }
    frames.container = {0, 0, width, bottom + kBottomMargin};
    return frames;
}

KVQListCell::KVQListCell()
    : m_imageView(new ImageView(this)), m_titleLabel(new Label({}, style::boldFont(14), style::kText, 0)),
      m_subtitleLabel(new Label({}, style::font(12), style::kSecondaryText, 0)),
      m_favoritesButton(new KVQBookmarkButton(false, this)) {
    m_titleLabel->setParent(this);
    m_subtitleLabel->setParent(this);
    m_imageView->setObjectName(u"list_item_image"_s);
    m_titleLabel->setObjectName(u"list_item_title"_s);
    m_subtitleLabel->setObjectName(u"list_item_subtitle"_s);
    m_favoritesButton->setObjectName(u"list_item_bookmark_button"_s);
    m_imageView->setContentMode(ContentMode::AspectFit);
    setTextColorWithThemeKey(m_titleLabel, themeKey::kListItemTitleText);
    setTextColorWithThemeKey(m_subtitleLabel, themeKey::kListItemSecondaryTitle, style::kSecondaryText);
}

void KVQListCell::setItem(const std::shared_ptr<KVQListItem> &item, Options options) {
    m_item = item;
    m_options = options;
    m_titleLabel->setText(item->text.value_or(QString()));
    m_subtitleLabel->setText(item->subtitle.value_or(QString()));
    m_imageView->setImage(item->image);
    m_imageView->setVisible(options.allowsPhoto);
    m_favoritesButton->setVisible(options.allowsBookmarks);

    // This callback goes into the item's own signal, so it holds a plain pointer; a shared one
    // would let the item keep itself alive. m_item keeps the pointer valid meanwhile.
    const auto showBookmark = [this, item = item.get()] { m_favoritesButton->setBookmarked(item->isBookmarked()); };
    showBookmark();
    item->bookmarkChanged.connect(untilReuse(), showBookmark);
    m_favoritesButton->tapped.connect(untilReuse(), [item] { item->toggleBookmark(); });
    // New texts may need another height, and they need new frames even when the size stays the
    // same.
    updateGeometry();
    setNeedsLayout();
}

int KVQListCell::heightForWidth(int width) const {
    if (!m_item)
        return kRowHeight;
    // An empty text counts here, though the row shows no line for it.
    const Frames frames = layoutFramesForDisplayItems(
        {m_options.allowsPhoto, m_options.allowsBookmarks, m_item->text, m_item->subtitle}, width);
    return std::max(qCeil(frames.container.height()), m_options.allowsPhoto ? kPhotoRowHeight : kRowHeight);
}

void KVQListCell::layoutSubviews() {
    const auto textOf = [](const Label *label) {
        return lf_hasText(label->text()) ? MaybeText(label->text()) : std::nullopt;
    };
    // isHidden tells what setItem asked for, whereas isVisible would also be false while a parent
    // is not shown.
    const Frames frames = layoutFramesForDisplayItems(
        {!m_imageView->isHidden(), !m_favoritesButton->isHidden(), textOf(m_titleLabel), textOf(m_subtitleLabel)},
        width());
    m_imageView->setGeometry(frames.image.toRect());
    m_favoritesButton->setGeometry(frames.accessory.toRect());
    m_titleLabel->setGeometry(rounded(frames.title));
    m_subtitleLabel->setGeometry(rounded(frames.subtitle));
    m_imageView->raise();
}

} // namespace qh
