/*
 * Builds the two cells that draw the top of an entity's page from a `PageHeader`: one with a wide
 * banner, one with a round portrait. The constructors lay out fixed views once, and `refreshViews`
 * then fills them from the cell's view model and hides what has no content. The same cells also
 * serve as sizing cells, which get the texts and the visibility that decide the height but skip
 * loading pictures. The banner's height follows from the width, so it is set both when measuring
 * and when laying out.
 */
#include "features/entity_pages/HeaderCells.h"

#include "detail/sections/SectionParts.h"
#include "features/entity_pages/LFHeaderSectionViewModel.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

#include <QBoxLayout>

namespace qh {
namespace {

constexpr int kMaximumBannerHeight = 280;
constexpr int kIconSize = 36;
constexpr int kFactIconSize = 18;
constexpr int kPortraitSize = 104;

// Half the width, up to the maximum: 400 wide gives 200, while 800 would give 400 and is held at
// 280.
int bannerHeightFor(int width) {
    return std::min(width / 2, kMaximumBannerHeight);
}

Label *makeTitleLabel() {
    auto *label = new Label({}, style::font(21, QFont::DemiBold), style::kText, 0);
    label->setObjectName(u"detail_header_title_label"_s);
    return label;
}

// Hiding an empty label, rather than leaving it blank, takes it and its spacing out of the column.
void showText(Label *label, const QString &text) {
    label->setText(text);
    label->setHidden(text.isEmpty());
}

Stack makeFactRow(const PageHeader::Fact &fact) {
    auto *icon = new ImageView(Image::glyph(fact.glyph, kFactIconSize));
    icon->setFixedSize(kFactIconSize, kFactIconSize);
    // The colour is resolved inside the callback, so a fact without its own colour takes the
    // accent that holds when the callback runs, not one stored when the row was built.
    followTheme(icon, [icon, color = fact.color] { icon->setTintColor(color.value_or(themeAccentColor())); });
    auto *label = new Label(fact.text, lf_bodyTextFont(), lf_darkGrayColor(), 0);
    return row({aligned(icon, Qt::AlignTop), grow(label)}).spacing(10);
}

/// The initials of the first and the last word, leaving out a suffix that follows a comma.
Image placeholderFor(const QString &name) {
    // "Anna Maria Berg, PhD" is cut at the comma and gives the words Anna, Maria and Berg, hence
    // "AB". Skipping empty parts keeps double spaces from producing an empty word.
    const QStringList words = name.section(u',', 0, 0).split(u' ', Qt::SkipEmptyParts);
    // An empty name, or one with nothing before the comma, has no first word to read below.
    if (words.isEmpty())
        return lf_defaultAvatarImage();
    // A single word gives one initial, as its first and last word are the same.
    const QString initials =
        firstCharacter(words.first()) + (words.size() > 1 ? firstCharacter(words.last()) : QString());
    return KVQAvatarImageFactory::avatarImageWithInitials(
        initials.toUpper(), KVQAvatarImageFactory::defaultAvatarBackgroundColor(),
        KVQAvatarImageFactory::defaultAvatarTextColor(), style::mediumFont(36), kPortraitSize);
}

} // namespace

LFBannerHeaderCell::LFBannerHeaderCell()
    : m_banner(new ImageView({}, ContentMode::AspectFill)), m_icon(new ImageView), m_titleLabel(makeTitleLabel()) {
    setBackgroundColor(style::kBackground);
    m_banner->setObjectName(u"detail_header_image"_s);
    m_banner->setBackgroundColor(lf_lightGrayColor());
    // Ignoring the picture's own width keeps a large image from widening the cell; the height is
    // fixed by `sizeThatFits` and `layoutSubviews`.
    m_banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_icon->setFixedSize(kIconSize, kIconSize);

    const Stack texts =
        column({row({aligned(m_icon, Qt::AlignVCenter), grow(m_titleLabel)}).spacing(kDetailViewSmallPadding)})
            .spacing(14)
            .margins(kDetailViewDefaultHorizontalPadding, 22);
    // Kept so that `showFacts` can append its rows below the title on each refresh.
    m_textColumn = texts.layout();
    column({m_banner, texts}).into(this);
}

void LFBannerHeaderCell::refreshViews() {
    const PageHeader &header = viewModel<LFHeaderCellViewModel>().header;
    m_titleLabel->setText(header.title);
    showPictures(header);
    showFacts(header);
}

QSize LFBannerHeaderCell::sizeThatFits(int width) {
    // Must come before the base class measures, or the result would be based on the banner height
    // of an earlier width.
    m_banner->setFixedHeight(bannerHeightFor(width));
    return LFDetailCellView::sizeThatFits(width);
}

void LFBannerHeaderCell::layoutSubviews() {
    m_banner->setFixedHeight(bannerHeightFor(width()));
}

// The icon is a fallback: it shows only when the header names one and has no main picture. Both
// visibilities are set before the sizing cell leaves, because they change the measured height.
void LFBannerHeaderCell::showPictures(const PageHeader &header) {
    const bool showsIcon = header.iconName && !header.mainAsset;
    m_banner->setHidden(!header.mainAsset);
    m_icon->setHidden(!showsIcon);
    if (isSizingCell())
        return;
    if (header.mainAsset)
        loadAssetImage(m_banner, header.mainAsset);
    if (showsIcon)
        loadThemeImage(m_icon, *header.iconName, themeKey::kListSectionHeaderBase);
}

void LFBannerHeaderCell::showFacts(const PageHeader &header) {
    // The rows are rebuilt from nothing on each refresh, so a reused cell keeps none of the
    // previous record's facts. Deleting the widget also removes it from the layout.
    delete std::exchange(m_facts, nullptr);
    const Stack rows = column().spacing(8);
    for (const PageHeader::Fact &fact : header.facts) {
        if (!fact.text.isEmpty())
            rows.add(makeFactRow(fact));
    }
    // Counts the rows really added, since facts with an empty text are left out and a list of
    // facts can still yield no row.
    const bool isEmpty = rows.layout()->count() == 0;
    m_facts = rows.toWidget();
    m_textColumn->addWidget(m_facts);
    // A hidden widget takes no spacing in the column, so a header without facts has no gap under
    // its title.
    m_facts->setHidden(isEmpty);
}

LFPortraitHeaderCell::LFPortraitHeaderCell()
    : m_portrait(new ImageView({}, ContentMode::AspectFill)), m_titleLabel(makeTitleLabel()),
      m_subtitleLabel(new Label({}, lf_bodyTextFont(), lf_mediumDarkGrayColor(), 0)),
      m_noticeLabel(new Label({}, style::font(13), lf_mediumDarkGrayColor(), 0)) {
    setBackgroundColor(style::kBackground);
    m_portrait->setObjectName(u"detail_header_image"_s);
    m_portrait->setFixedSize(kPortraitSize, kPortraitSize);
    m_portrait->setCornerRadius(kRound);
    m_noticeLabel->setBackgroundColor(lf_lightGrayColor());
    m_noticeLabel->setCornerRadius(8);
    m_noticeLabel->setContentsMargins(QMargins() + kDetailViewSmallPadding);
    for (Label *label : {m_titleLabel, m_subtitleLabel, m_noticeLabel})
        label->setAlignment(Qt::AlignCenter);

    column({aligned(m_portrait, Qt::AlignHCenter), column({m_titleLabel, m_subtitleLabel}).spacing(4), m_noticeLabel})
        .spacing(14)
        .margins(kDetailViewDefaultHorizontalPadding, kDetailViewLargePadding)
        .into(this);
}

void LFPortraitHeaderCell::refreshViews() {
    const PageHeader &header = viewModel<LFHeaderCellViewModel>().header;
    showText(m_titleLabel, header.title);
    showText(m_subtitleLabel, header.subtitle);
    // Several notices share one label, separated by a blank line; none at all gives an empty text,
    // which hides the grey box.
    showText(m_noticeLabel, header.notices.join(u"\n\n"));
    // The portrait has a fixed size, so the measured height does not depend on which picture it
    // holds.
    if (!isSizingCell())
        showPortrait(header);
}

// The record's own asset wins over the avatar link. Both ways pass the initials as placeholder.
void LFPortraitHeaderCell::showPortrait(const PageHeader &header) {
    if (header.mainAsset)
        loadAssetImage(m_portrait, header.mainAsset, placeholderFor(header.title));
    else
        setCachedImageWithURL(m_portrait, header.avatarUrl, placeholderFor(header.title));
}

} // namespace qh
