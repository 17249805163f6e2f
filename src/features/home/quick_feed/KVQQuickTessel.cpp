#include "features/home/quick_feed/KVQQuickTessel.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/Format.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

using namespace QuillhavenStrings;

constexpr int kLogoSize = 34;
constexpr qreal kWellRadius = 14;

QFont quickTesselTextFont() {
    return style::boldFont(15);
}

QFont quickTesselDetailTextFont() {
    return style::font(13);
}

} // namespace

KVQQuickTessel::KVQQuickTessel(QWidget *parent)
    : View(parent),
      m_tesselLogoView(new ImageView(lf_bundleImageNamed(u"background/quicktessel-icon.png"_s), ContentMode::Center)),
      m_textLabel(new Label), m_detailTextLabel(new Label({}, quickTesselDetailTextFont())) {
    setCornerRadius(kWellRadius);
    m_tesselLogoView->setFixedSize(kLogoSize, kLogoSize);
    m_tesselLogoView->setCornerRadius(kRound);
    m_detailTextLabel->setMinimumScaleFactor(0.8);
    row({m_tesselLogoView, grow(column({stretch(), m_textLabel, m_detailTextLabel, stretch()}))})
        .spacing(12)
        .margins(12, 3)
        .into(this);
    m_tesselLogoView->hide();
    followTheme(this, [this] { applyColors(); });
}

void KVQQuickTessel::setShowWell(bool shows) {
    m_showsWell = shows;
    applyColors();
}

void KVQQuickTessel::setTextColor(const QColor &color) {
    m_textColor = color;
    applyColors();
}

void KVQQuickTessel::applyColors() {
    // The well is nearly opaque, since the organiser's wallpaper may be of any colour.
    const qreal opacity = m_state == QuickTesselState::LiveFeed ? 1 : 0.85;
    setBackgroundColor(m_showsWell ? style::faded(style::kBackground, opacity) : style::kClear);
    setBorder(m_showsWell ? style::kHighlight : style::kClear);
    m_textLabel->setTextColor(m_textColor.value_or(style::kText));
    m_detailTextLabel->setTextColor(m_textColor ? style::faded(*m_textColor, 0.75) : style::kSecondaryText);
    const QColor accent = m_textColor.value_or(themeAccentColor());
    m_tesselLogoView->setTintColor(accent);
    m_tesselLogoView->setBackgroundColor(style::faded(accent, 0.12));
}

void KVQQuickTessel::willTransitionToState(QuickTesselState state) {
    m_state = state;
    const bool isLive = state == QuickTesselState::LiveFeed;
    m_tesselLogoView->setVisible(isLive);
    for (Label *label : {m_textLabel, m_detailTextLabel}) {
        lf_applyLocalizationAndAccessibility(label, {});
        label->setAlignment(isLive ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    m_textLabel->setFont(state == QuickTesselState::Countdown ? style::font(14) : quickTesselTextFont());
    m_textLabel->setNumberOfLines(state == QuickTesselState::NoActivities ? 2 : 1);
    m_detailTextLabel->setVisible(isLive || state == QuickTesselState::EventEnded);
    applyColors();

    if (state == QuickTesselState::EventEnded) {
        m_textLabel->setText(QuickTesselThisEventHasEnded());
        m_detailTextLabel->setText(QuickTesselThankYouForAttending());
    } else if (state == QuickTesselState::NoActivities) {
        lf_applyLocalizationAndAccessibility(m_textLabel,
                                             LFLocalizationAndAccessibilityManager::EventGuideNoActivities());
    }
    contentDidChange();
}

void KVQQuickTessel::updateCountdownWithDateComponents(const DateComponents &components) {
    if (components.day < 2) {
        m_textLabel->setText(QuickTesselYourEventStartsTomorrow());
    } else {
        const QString days = QString::number(components.day);
        const QString text = formatText(QuickTesselNumberOfDaysBeforeEventStart(), days);
        QTextCharFormat emphasis;
        emphasis.setFont(style::boldFont(18));
        m_textLabel->setText(text, {{static_cast<int>(text.indexOf(days)), static_cast<int>(days.size()), emphasis}});
    }
    contentDidChange();
}

void KVQQuickTessel::updateWithTitle(const QString &title, const QString &subText) {
    m_textLabel->setText(title);
    m_detailTextLabel->setText(subText);
    contentDidChange();
}

void KVQQuickTessel::contentDidChange() {
    setSpokenText(m_detailTextLabel->isHidden() ? m_textLabel->text()
                                                : m_textLabel->text() + u", "_s + m_detailTextLabel->text());
    didUpdateContent.notify();
}

} // namespace qh
