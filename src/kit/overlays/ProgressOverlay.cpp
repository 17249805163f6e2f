/*
 * Covers a host with a panel that tells of work in progress. present and dismiss switch m_isActive
 * at once, while the panel follows later through one timer, which serves first for the grace time
 * and then for the minimum show time. m_shownAt is set from the panel's appearance until its
 * fade-out has ended, so it tells both whether the panel is up and since when. The panel, ring,
 * picture and text are painted in draw; the spinner is a child widget and gets its position and
 * opacity separately.
 */
#include "kit/overlays/ProgressOverlay.h"

#include "kit/Cover.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/overlays/Shadow.h"

#include <QPainter>

namespace qh {
namespace {

constexpr int kPadding = 24;
constexpr int kTextGap = 12;
constexpr int kTextWidth = 220;
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignBottom | int(Qt::TextWordWrap);
constexpr qreal kCornerRadius = 20;
// A spinner alone sits on a small dark tile just around it.
constexpr int kSpinnerMargin = 5;
constexpr qreal kSpinnerCornerRadius = 8;
const QColor kSpinnerPanelColor{0, 0, 0, 191};

} // namespace

ProgressOverlay::ProgressOverlay(QWidget *host)
    : View(host), m_spinner(new ActivityIndicator(this, ActivityIndicator::kLarge)) {
    setObjectName(u"progress_overlay"_s);
    setAttribute(Qt::WA_NoMousePropagation);
    setSpokenText(u"In progress"_s);
    setFont(style::mediumFont(14));
    hide();
}

ProgressOverlay *ProgressOverlay::showIn(QWidget *host, bool animated) {
    auto *overlay = new ProgressOverlay(host);
    overlay->wasHidden.connect(overlay, [overlay] { overlay->deleteLater(); });
    overlay->present(animated);
    return overlay;
}

ProgressOverlay *ProgressOverlay::find(const QWidget *host) {
    // Looks at direct children only. An overlay that is already fading out is inactive and is
    // passed over.
    for (QObject *child : host->children()) {
        if (auto *overlay = dynamic_cast<ProgressOverlay *>(child); overlay && overlay->isActive())
            return overlay;
    }
    return nullptr;
}

void ProgressOverlay::dismissIn(const QWidget *host, bool animated) {
    // Ends because dismiss clears the active state at once, even if the panel fades later, so find
    // moves on to the next one.
    while (ProgressOverlay *overlay = find(host))
        overlay->dismiss(animated);
}

void ProgressOverlay::setText(const QString &text) {
    m_text = text;
    setSpokenText(text);
    layoutSubviews();
    update();
}

void ProgressOverlay::setMode(Mode mode) {
    m_mode = mode;
    // Even when hidden, the spinner still provides the size of the ring through its size hint.
    m_spinner->setVisible(mode == Mode::Indeterminate);
    layoutSubviews();
    update();
}

void ProgressOverlay::setCustomImage(const Image &image) {
    m_customImage = image;
    layoutSubviews();
    update();
}

void ProgressOverlay::setPanelColor(const QColor &color) {
    m_panelColor = color;
    update();
}

bool ProgressOverlay::isSpinnerAlone() const {
    return m_mode == Mode::Indeterminate && m_text.isEmpty();
}

int ProgressOverlay::padding() const {
    return isSpinnerAlone() ? kSpinnerMargin : kPadding;
}

QColor ProgressOverlay::panelColor() const {
    if (m_panelColor)
        return *m_panelColor;
    return isSpinnerAlone() ? kSpinnerPanelColor : style::faded(style::kText, 0.88);
}

void ProgressOverlay::setIndicatorColor(const QColor &color) {
    m_indicatorColor = color;
    // The spinner paints itself, out of reach of the opacity set in draw, so its colour carries
    // the fade. The unfaded colour is kept in m_indicatorColor, so repeated calls do not fade it
    // further.
    m_spinner->setColor(style::faded(color, m_opacity));
    update();
}

void ProgressOverlay::present(bool animated) {
    if (std::exchange(m_isActive, true))
        return;
    // Ends a delayed hide or a running fade-out from an earlier dismiss, which would otherwise
    // take the panel away again.
    m_timer.stop();
    m_fade.stop();
    cover(parentWidget(), this);
    raise();
    // A panel still on screen from before skips the grace time. With a grace time of 0.5 s and a
    // dismissal after 0.3 s, the timer is stopped and the panel never appears.
    if (m_graceTime > Seconds::zero() && !m_shownAt)
        m_timer.start(m_graceTime, [this, animated] { showPanel(animated); });
    else
        showPanel(animated);
}

void ProgressOverlay::dismiss(bool animated) {
    if (!std::exchange(m_isActive, false))
        return;
    m_timer.stop();
    // With a minimum of 1 s and the panel up for 0.3 s, the hiding waits another 0.7 s. A panel
    // that never came has nothing to wait for or to fade.
    const Seconds remaining = m_shownAt ? m_minimumShowTime - Seconds(Clock::uptime() - *m_shownAt) : Seconds::zero();
    // The minimum is there against flicker, so it goes when animations do.
    if (remaining > Seconds::zero() && Animation::isEnabled())
        m_timer.start(remaining, [this, animated] { hidePanel(animated); });
    else
        hidePanel(animated && m_shownAt);
}

void ProgressOverlay::showPanel(bool animated) {
    m_shownAt = Clock::uptime();
    m_spinner->startAnimating();
    fadeTo(1, animated);
}

void ProgressOverlay::hidePanel(bool animated) {
    // The state is reset only after the fade, so a present during it still finds the panel shown.
    // The signal comes last, since the overlay from showIn schedules its own deletion on it.
    fadeTo(0, animated, [this] {
        m_shownAt.reset();
        m_spinner->stopAnimating();
        hide();
        wasHidden.notify();
    });
}

void ProgressOverlay::fadeTo(qreal opacity, bool animated, Job completion) {
    // Starts from the current opacity, so dismissing a panel that has reached 0.4 fades from there
    // without a jump.
    const auto step = [this, from = m_opacity, opacity](qreal progress) {
        m_opacity = std::lerp(from, opacity, progress);
        // Setting the same colour again passes the new opacity to the spinner and requests a
        // repaint.
        setIndicatorColor(m_indicatorColor);
    };
    m_fade.stop();
    m_fade.start(durationIf(animated, kFadeDuration), step, std::move(completion));
}

QSize ProgressOverlay::indicatorSize() const {
    switch (m_mode) {
    case Mode::Indeterminate:
    case Mode::Determinate:
        return m_spinner->sizeHint();
    case Mode::CustomView:
        return m_customImage.size().toSize();
    case Mode::Text:
        return {};
    }
    return {};
}

QRect ProgressOverlay::panelRect() const {
    QSize content = indicatorSize();
    if (!m_text.isEmpty()) {
        const QSize text = fontMetrics().boundingRect({0, 0, kTextWidth, height()}, kTextFlags, m_text).size();
        const int gap = content.isEmpty() ? 0 : kTextGap;
        // A 40 x 40 indicator over a 100 x 18 text makes 102 x 70 of content, with 12 between
        // them; the padding of 24 brings the panel to 150 x 118.
        content = {std::max(content.width(), text.width() + 2), content.height() + gap + text.height()};
    }
    QRect panel({}, content + 2 * QSize(padding(), padding()));
    panel.moveCenter(rect().center());
    return panel;
}

void ProgressOverlay::layoutSubviews() {
    const QRect panel = panelRect();
    const QSize size = m_spinner->sizeHint();
    m_spinner->setGeometry({panel.topLeft() + QPoint((panel.width() - size.width()) / 2, padding()), size});
}

void ProgressOverlay::setProgress(qreal progress) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void ProgressOverlay::draw(QPainter &painter) {
    const QRect panel = panelRect();
    const qreal radius = isSpinnerAlone() ? kSpinnerCornerRadius : kCornerRadius;
    painter.setOpacity(m_opacity);
    if (!isSpinnerAlone())
        drawShadow(painter, panel, radius, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColor());
    painter.drawRoundedRect(panel, radius, radius);
    if (m_mode == Mode::Determinate) {
        const QSize size = indicatorSize();
        // A pen 3 wide reaches 1.5 beyond its line, so the inset keeps the whole ring within the
        // indicator's size.
        const QRectF ring =
            QRectF(panel.center().x() - size.width() / 2.0, panel.top() + kPadding, size.width(), size.height())
                .adjusted(3, 3, -3, -3);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(style::faded(m_indicatorColor, 0.3), 3));
        painter.drawEllipse(ring);
        painter.setPen(QPen(m_indicatorColor, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
        // starts at the top and runs clockwise: a progress of 0.25 spans -1440, a quarter turn.
        painter.drawArc(ring, 90 * 16, -int(m_progress * 360 * 16));
        painter.setBrush(panelColor());
    }
    if (m_mode == Mode::CustomView && !m_customImage.isNull()) {
        const QSizeF size = m_customImage.size();
        m_customImage.paint(
            painter,
            {panel.center().x() - size.width() / 2, qreal(panel.top() + kPadding), size.width(), size.height()},
            m_indicatorColor);
    }
    painter.setPen(m_indicatorColor);
    // The text sits at the bottom of the padded area and the indicator at its top; panelRect has
    // added up both heights, so they do not meet.
    painter.drawText(panel.adjusted(kPadding, kPadding, -kPadding, -kPadding), kTextFlags, m_text);
}

} // namespace qh
