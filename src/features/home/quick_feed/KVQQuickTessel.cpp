#include "features/home/quick_feed/KVQQuickTessel.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/Format.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QPainter>
#include <QtMath>

namespace qh {
namespace {

using namespace QuillhavenStrings;

/// The room of the feed's icon in the live strip, and its distance from the strip's ends.
constexpr int kTesselSize = 33;
constexpr int kTesselMargin = 5;
/// Between the icon and the texts, and between the strip's group and the view's sides.
constexpr int kStandardSpacing = 8;
constexpr int kStandardMargin = 20;
/// The texts keep this much of the view above and below them.
constexpr int kLabelMargin = 3;
/// At the sides of the strip that has no activities left.
constexpr int kNoActivitiesMargin = 5;

QFont quickTesselTextFont() {
    return style::boldFont(15);
}

QFont quickTesselDetailTextFont() {
    return style::font(14);
}

QSize fitted(const Label *label, int width) {
    return {std::min(width, label->sizeHint().width()), label->heightForWidth(width)};
}

} // namespace

KVQQuickTessel::KVQQuickTessel(QWidget *parent)
    : View(parent),
      m_tesselLogoView(new ImageView(lf_bundleImageNamed(u"background/quicktessel-icon.png"_s), ContentMode::Center)),
      m_textLabel(new Label), m_detailTextLabel(new Label({}, quickTesselDetailTextFont())) {
    m_detailTextLabel->setMinimumScaleFactor(0.8);
    for (QWidget *part : std::initializer_list<QWidget *>{m_tesselLogoView, m_textLabel, m_detailTextLabel}) {
        part->setParent(this);
        part->hide();
    }
    followTheme(this, [this] { applyColors(); });
}

void KVQQuickTessel::setShowWell(bool shows) {
    m_showsWell = shows;
    update();
}

void KVQQuickTessel::setTextColor(const QColor &color) {
    m_textColor = color;
    applyColors();
}

void KVQQuickTessel::applyColors() {
    const QColor color = m_textColor.value_or(style::kText);
    m_textLabel->setTextColor(color);
    m_detailTextLabel->setTextColor(color);
    m_tesselLogoView->setTintColor(m_textColor.value_or(themeAccentColor()));
}

void KVQQuickTessel::draw(QPainter &painter) {
    if (!m_showsWell)
        return;
    const QString well = m_state == QuickTesselState::LiveFeed ? u"background/bkg-quicktessel-fill.png"_s
                                                               : u"background/bkg-quicktessel-well.png"_s;
    lf_bundleImageNamed(well).paint(painter, rect());
}

// Each state has its own parts; what a state does not show is hidden, and its texts are left as they were.
void KVQQuickTessel::willTransitionToState(QuickTesselState state) {
    m_state = state;
    const bool isLive = state == QuickTesselState::LiveFeed;
    const bool hasTexts = isLive || state == QuickTesselState::EventEnded;
    m_tesselLogoView->setVisible(isLive);
    m_textLabel->setVisible(state != QuickTesselState::None);
    m_detailTextLabel->setVisible(hasTexts);
    for (Label *label : {m_textLabel, m_detailTextLabel}) {
        lf_applyLocalizationAndAccessibility(label, {});
        label->setAlignment(isLive ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    m_textLabel->setFont(state == QuickTesselState::Countdown ? style::font(14) : quickTesselTextFont());
    m_textLabel->setNumberOfLines(state == QuickTesselState::NoActivities ? 2 : 1);

    if (state == QuickTesselState::EventEnded) {
        m_textLabel->setText(QuickTesselThisEventHasEnded());
        m_detailTextLabel->setText(QuickTesselThankYouForAttending());
    } else if (state == QuickTesselState::NoActivities) {
        lf_applyLocalizationAndAccessibility(m_textLabel,
                                             LFLocalizationAndAccessibilityManager::EventGuideNoActivities());
    } else if (isLive) {
        m_textLabel->setText({});
        m_detailTextLabel->setText({});
    }
    setNeedsLayout();
    update();
    contentDidChange();
}

void KVQQuickTessel::layoutSubviews() {
    const QRect area = rect();
    switch (m_state) {
    case QuickTesselState::Countdown: {
        QRect text({}, fitted(m_textLabel, area.width()));
        text.moveCenter(area.center());
        m_textLabel->setGeometry(text);
        break;
    }
    case QuickTesselState::LiveFeed: {
        // The group keeps the standard margins; the icon stands at its start, the two lines after it.
        const QRect group = area.adjusted(kStandardMargin, 0, -kStandardMargin, 0);
        const int iconHeight = qCeil(m_tesselLogoView->image().size().height());
        m_tesselLogoView->setGeometry(group.left() + kTesselMargin, area.center().y() - iconHeight / 2, kTesselSize,
                                      iconHeight);
        const int left = m_tesselLogoView->geometry().right() + 1 + kStandardSpacing;
        const int width = std::max(0, group.right() + 1 - kTesselMargin - left);
        placeLines(left, width);
        break;
    }
    case QuickTesselState::EventEnded:
        placeLines(area.left(), area.width());
        break;
    case QuickTesselState::NoActivities: {
        const int width = std::max(0, area.width() - 2 * kNoActivitiesMargin);
        const int height = m_textLabel->heightForWidth(width);
        m_textLabel->setGeometry(kNoActivitiesMargin, area.center().y() - height / 2, width, height);
        break;
    }
    case QuickTesselState::None:
        break;
    }
}

// The two lines, one over the other, in the middle of the view's height, within a column of that width.
void KVQQuickTessel::placeLines(int left, int width) {
    const int textHeight = m_textLabel->heightForWidth(width);
    const int detailHeight = m_detailTextLabel->heightForWidth(width);
    const int top = std::max(kLabelMargin, (height() - textHeight - detailHeight) / 2);
    m_textLabel->setGeometry(left, top, width, textHeight);
    m_detailTextLabel->setGeometry(left, top + textHeight, width, detailHeight);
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
    setNeedsLayout();
    contentDidChange();
}

void KVQQuickTessel::updateWithTitle(const QString &title, const QString &subText) {
    m_textLabel->setText(title);
    m_detailTextLabel->setText(subText);
    setNeedsLayout();
    contentDidChange();
}

void KVQQuickTessel::contentDidChange() {
    setSpokenText(m_detailTextLabel->isHidden() ? m_textLabel->text()
                                                : m_textLabel->text() + u", "_s + m_detailTextLabel->text());
    didUpdateContent.notify();
}

} // namespace qh
