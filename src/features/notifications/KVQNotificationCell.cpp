/*
 * Shows one announcement as an icon beside two rows of text. The constructor builds the views and
 * the layout once, and setAnnouncement() then fills them for each announcement that the cell is
 * given. Whether it is new is remembered in m_isNew, because a change of theme recolours the icon
 * without a new announcement.
 */
#include "features/notifications/KVQNotificationCell.h"

#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/scrolling/TableCell.h"
#include "model/content/Notification.h"
#include "theme/Theming.h"

namespace qh {

namespace {

constexpr int kIconSize = 38;
constexpr int kSpacing = 14;

} // namespace

KVQNotificationCell::KVQNotificationCell()
    : m_icon(new ImageView(Image::glyph(u"bullhorn"_s, 20), ContentMode::Center)),
      m_timeLabel(new Label({}, style::font(12), style::kSecondaryText)),
      m_messageLabel(new Label({}, style::font(15), style::kText, 0)), m_chevron(new ImageView(disclosureImage())) {
    setBackgroundColor(style::kBackground);
    // The inset adds up the left margin, the icon and the gap, so the separator starts where the
    // texts do: 38 + 14 = 52 beyond the margin.
    setSeparatorInset(style::kMargin + kIconSize + kSpacing);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->setCornerRadius(kRound);
    m_messageLabel->setObjectName(u"notification_message"_s);
    m_messageLabel->setLineSpacing(2);
    m_chevron->setTintColor(style::kPlaceholder);

    auto *kind = new Label(QuillhavenStrings::NotificationEventMessage(), style::mediumFont(12), style::kSecondaryText);
    const Stack texts = column({row({grow(kind), m_timeLabel}),
                                row({grow(m_messageLabel), aligned(m_chevron, Qt::AlignVCenter)}).spacing(kSpacing)});
    row({aligned(m_icon, Qt::AlignTop), grow(texts.spacing(5))}).spacing(kSpacing).margins(style::kMargin).into(this);
    followTheme(this, [this] { applyTheme(); });
}

// Sets every changing part on each call, including empty ones, since a reused cell would otherwise
// keep the time, text or chevron of its previous announcement.
void KVQNotificationCell::setAnnouncement(const Notification &announcement, bool isNew) {
    const auto &sent = announcement.publishedAt;
    m_timeLabel->setText(sent ? KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::DayAndTime,
                                                                             KVQDateHelper::convertToLocal(*sent))
                              : QString());
    m_messageLabel->setText(announcement.message.value_or(QString()));
    m_chevron->setVisible(lf_hasVisibleText(announcement.kvUrl));
    m_isNew = isNew;
    applyTheme();
}

// Runs both for a new announcement and for a change of theme, so it must depend on nothing but
// m_isNew and the current colours.
void KVQNotificationCell::applyTheme() {
    m_icon->setBackgroundColor(m_isNew ? themeAccentColor() : style::kFill);
    m_icon->setTintColor(m_isNew ? style::kBackground : style::kSecondaryText);
}

} // namespace qh
