#include "features/directory/KVQEventDirectoryCell.h"

#include "database/DatabaseContexts.h"
#include "foundation/ColorText.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/ProgressBar.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/http/Reachability.h"
#include "theme/Stylesheet.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"
#include "views/Separators.h"

#include <QPainter>
#include <QPainterPath>

namespace qh {
namespace {

constexpr int kIconSize = 50;
/// The timeline's column; its bullet and bar are centred 16 points in, and reach a little past it.
constexpr int kTimelineWidth = 21;
constexpr qreal kTimelineCentre = 16;
/// The height of the bullet's centre, on which the date line is centred.
constexpr qreal kBulletCenterY = 15;
/// Between the timeline and the date line or card, and from the card to the right edge.
constexpr int kTimelineGap = 12;
constexpr int kTrailingMargin = 10;
constexpr int kSeparatorHeight = 20;
constexpr float kNearlyComplete = 0.98f;
/// The card's face is its picture stretched over its frame less this much at either side.
constexpr int kFaceInset = 4;
constexpr qreal kFaceCornerRadius = 8;
/// The card's location and third line: a plain mid grey.
constexpr QColor kCardDetailText{0x80, 0x80, 0x80};

struct AccessoryLook {
    const char *image;
    const char *accessibleName;
};

/// In the order of `EventAccessory`.
constexpr AccessoryLook kAccessories[] = {
    {"dashboard-view/icons/ed-icon-empty.png", ""},
    {"dashboard-view/icons/ed-icon-download.png", "Download Icon"},
    {"dashboard-view/icons/ed-icon-password.png", "Lock Icon"},
    {"dashboard-view/icons/ed-icon-preview.png", "Preview Icon"},
    {"dashboard-view/icons/ed-icon-trash.png", "Trash Icon"},
    {"dashboard-view/icons/ed-icon-pause.png", "Pause Icon"},
};

} // namespace

QColor directoryTextColor() {
    return colorWithRGBString(
               KVQSettingsHelper::settingValueForName(u"directoryMenuHeaderTextColor"_s, SettingsType::App))
        .value_or(lf_darkGrayColor());
}

KVQCardView::KVQCardView()
    : View(style::kBackground), m_imageView(new ImageView({}, ContentMode::ScaleToFill)),
      m_textLabel(new Label({}, style::boldFont(17), style::kText, 0)),
      m_detailTextLabel(new Label({}, style::font(14), kCardDetailText, 0)),
      m_tertiaryTextLabel(new Label({}, style::font(14), kCardDetailText, 0)), m_progressView(new ProgressBar),
      m_progressLine(column({stretch(), m_progressView, stretch()}).margins({0, 0, 10, 0}).toWidget()),
      m_accessoryView(new ImageView({}, ContentMode::Center)) {
    m_imageView->setObjectName(u"directory_event_cell_image_icon"_s);
    m_imageView->setFixedSize(kIconSize, kIconSize);
    m_textLabel->setObjectName(u"directory_event_cell_title_label"_s);
    m_detailTextLabel->setObjectName(u"directory_event_cell_subtitle_label"_s);
    m_tertiaryTextLabel->setObjectName(u"directory_event_cell_tertiary_label"_s);
    m_progressView->setObjectName(u"directory_event_cell_progress_view"_s);
    m_progressView->setFixedHeight(6);
    m_progressView->setBackgroundColor({34, 37, 42});
    m_progressView->setColor({122, 181, 58});
    m_accessoryView->setObjectName(u"directory_event_cell_icon"_s);
    m_accessoryView->setFixedSize(20, 24);
    // The picture hugs the left, the texts stack down from the top beside it, and the status keeps a column of its
    // own at the right.
    row({aligned(m_imageView, Qt::AlignTop), space(6),
         grow(column({m_textLabel, m_detailTextLabel, m_tertiaryTextLabel, m_progressLine, stretch()})),
         centered(m_accessoryView)})
        .margins(QMargins(6, 10, 10, 10))
        .into(this);
}

void KVQCardView::paintBackground(QPainter &painter, const QColor &color) const {
    const QRectF face = QRectF(rect()).adjusted(kFaceInset, 0, -kFaceInset, 0);
    QPainterPath outline;
    outline.addRoundedRect(face, kFaceCornerRadius, kFaceCornerRadius);
    painter.fillPath(outline, color);
    // The rim of the picture, inside its edge.
    painter.setPen(QPen(style::faded(style::kSeparator, 0.6), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), kFaceCornerRadius - 0.5, kFaceCornerRadius - 0.5);
}

void KVQCardView::showItem(const KVQEventDirectoryItem &item, const EventRowState &state) {
    m_textLabel->setText(item.text);
    m_detailTextLabel->setText(item.detailText);
    m_tertiaryTextLabel->setText(item.tertiaryText.value_or(QString()));
    setCachedImageWithURL(m_imageView, stringWithScaledAssetPathString(state.thumbnailUrl.value_or(QString())),
                          lf_bundleImageNamed(u"dashboard-view/cells/gr-default-icon.png"_s));
    // An event that is not on the device fades as a whole; one that is stands out at full strength.
    setAlpha(this, state.isDownloaded ? 1 : 0.55);
    setAccessoryType(state.accessory.value_or(EventAccessory::Empty));
    updateProgress(state.progress);
}

void KVQCardView::updateProgress(std::optional<float> progress) {
    const bool showsBar = progress && *progress <= kNearlyComplete;
    const bool hasThirdLine = !m_tertiaryTextLabel->text().isEmpty();
    const Label *replaced = hasThirdLine ? m_tertiaryTextLabel : m_detailTextLabel;
    const int lineHeight = replaced->width() > 0 ? replaced->heightForWidth(replaced->width()) : replaced->lineHeight();
    m_progressLine->setFixedHeight(std::max(lineHeight, m_progressView->minimumHeight()));
    m_progressLine->setVisible(showsBar);
    m_progressView->setProgress(progress.value_or(0));
    m_tertiaryTextLabel->setVisible(hasThirdLine && !showsBar);
    m_detailTextLabel->setVisible(hasThirdLine || !showsBar);
}

void KVQCardView::setAccessoryType(EventAccessory accessory) {
    const AccessoryLook &look = kAccessories[static_cast<int>(accessory)];
    m_accessoryView->setImage(lf_bundleImageNamed(look.image));
    m_accessoryView->setAccessibleName(look.accessibleName);
    m_accessoryView->setTintColor(accessory == EventAccessory::Trash ? style::kDestructive
                                                                     : AppSetting::appNavigationBarColor());
}

KVQBulletView::KVQBulletView() {
    setObjectName(u"directory_event_cell_timeline_element"_s);
    setFixedWidth(kTimelineWidth);
}

void KVQBulletView::setLook(Look look) {
    m_look = look;
    update();
}

void KVQBulletView::draw(QPainter &painter) {
    constexpr qreal kRadius = 5;
    constexpr qreal kBarWidth = 5;
    const auto bar = [&](qreal top, qreal bottom) {
        painter.fillRect(QRectF(kTimelineCentre - kBarWidth / 2, top, kBarWidth, bottom - top),
                         style::faded(m_color, 0.2));
    };
    if (!m_look.hasBullet) {
        if (m_look.continuesBelow)
            bar(0, height());
        return;
    }
    // The bar stops a little short of the bullet on both sides.
    bar(0, kBulletCenterY - kRadius - 2);
    if (m_look.continuesBelow)
        bar(kBulletCenterY + kRadius + 2, height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::faded(m_color, m_look.isCurrentEvent ? 1 : 0.4));
    painter.drawEllipse(QPointF(kTimelineCentre, kBulletCenterY), kRadius, kRadius);
}

KVQEventDirectoryCell::KVQEventDirectoryCell()
    : m_bulletView(new KVQBulletView), m_headerLabel(new Label({}, style::boldFont(13.5), directoryTextColor())),
      m_cardView(new KVQCardView) {
    setObjectName(u"directory_event_cell"_s);
    setHighlightColor(style::kClear);
    m_headerLabel->setObjectName(u"directory_event_cell_date_label"_s);
    // The date line is as high as its text, centred on the bullet; the card follows 4 points under it.
    const int dateHeight = m_headerLabel->lineHeight();
    m_headerLabel->setFixedHeight(dateHeight);
    const int dateTop = qRound(kBulletCenterY - dateHeight / 2.0);
    row({m_bulletView, space(kTimelineGap),
         grow(column({m_headerLabel, m_cardView}).spacing(4).margins({0, dateTop, kTrailingMargin, 10}))})
        .into(this);
}

QWidget *KVQEventDirectoryCell::separatorViewWithBar(bool showsBar) {
    auto *separator = new View;
    separator->setFixedHeight(kSeparatorHeight);
    auto *timeline = new KVQBulletView;
    timeline->setLook({.continuesBelow = showsBar});
    pin(separator, timeline, Qt::AlignLeft);
    // The rule runs across the whole width, over the timeline's bar, translucent on the directory's background.
    auto *rule = new KVQHorizontalSeparator;
    rule->useAlpha();
    pin(separator, rule, Qt::AlignVCenter);
    return separator;
}

void KVQEventDirectoryCell::showItem(const KVQEventDirectoryItem &item, const EventRowState &state) {
    m_bulletView->setLook({true, state.isCurrentEvent, !state.isLastRecord});
    m_headerLabel->setText(item.header);
    m_cardView->setHidden(item.isPlaceholder());
    m_cardView->showItem(item, state);
}

void KVQEventDirectoryCell::setHighlighted(bool highlighted) {
    Cell::setHighlighted(highlighted);
    m_cardView->setBackgroundColor(highlighted ? lf_lightGrayColor() : style::kBackground);
}

KVQEventDirectoryFooterView::KVQEventDirectoryFooterView() {
    setObjectName(u"directory_footer_cell"_s);
    auto *tilde = new Label(u"~"_s, style::font(32), directoryTextColor());
    tilde->setObjectName(u"directory_footer_tilde_label"_s);
    tilde->setAlignment(Qt::AlignHCenter);
    m_descriptionLabel = new Label(descriptionLabelString(), style::font(14), directoryTextColor(), 0);
    m_descriptionLabel->setObjectName(u"directory_footer_description_label"_s);
    m_descriptionLabel->setAlignment(Qt::AlignHCenter);
    // The texts are laid out between 6 and 10 points from the sides, and then centred.
    column({tilde, m_descriptionLabel}).margins(8, 10).into(this);
}

void KVQEventDirectoryFooterView::refreshDescriptionText() {
    m_descriptionLabel->setText(descriptionLabelString());
}

QString KVQEventDirectoryFooterView::descriptionLabelString() {
    if (!Reachability::isOnline())
        return QuillhavenStrings::OfflineErrorMessage();
    const bool hasEvents = Event::countOfObjectsInDatabaseQueue(applicationDatabaseQueue()) > 0;
    if (AppSetting::hasHiddenEvents()) {
        return hasEvents ? QuillhavenStrings::DescriptionLabel_HiddenAndPublic()
                         : QuillhavenStrings::DescriptionLabel_OnlyHidden();
    }
    return hasEvents ? QuillhavenStrings::DescriptionLabel_OnlyPublic()
                     : QuillhavenStrings::DescriptionLabel_NoEvents();
}

} // namespace qh
