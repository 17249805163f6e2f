/*
 * Provides the controls that lie over the camera picture: a bracketed outline, a flash switch that
 * unfolds, and a zoom slider. The switch expands on a tap and collapses on a choice or when its
 * timer runs out, and these changes of state end in relayout(), which moves the strip from
 * wherever it is at that moment. The slider keeps the value it is set to apart from the value it
 * draws, so the knob can glide while m_value is already final. Choices by the user are reported
 * through didSelectMode and valueChanged.
 */
#include "features/photos/camera/KVQCameraControls.h"

#include "features/photos/camera/KVQCameraPreviewView.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/gestures/Gesture.h"
#include "theme/images/Images.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qh {
namespace {

constexpr QColor kOutlineColor{255, 215, 0};
constexpr int kToggleWidth = 160;
constexpr int kToggleHeight = 40;
constexpr int kModeWidth = 44;
constexpr int kBoltSide = 24;
// Where the strip of bolt and modes lies when collapsed, and the centres of the modes on it.
constexpr int kCollapsedOffset = 87;
// In the order of m_viewArray, that is Auto, On, Off, and measured from the left end of the strip.
constexpr int kModeCentres[] = {40, 85, 130};
constexpr Seconds kSlideDuration{0.25};
// Indexed by the mode's own value, so the order must follow the enumeration and not the order on
// the strip.
const char *const kModeTitles[] = {"Off", "On", "Auto"};

} // namespace

KVQOutlineView *KVQOutlineView::tapPointView(QWidget *parent) {
    auto *outline = new KVQOutlineView(parent);
    outline->resize(kSide, kSide);
    // Touches go through the outline to the view beneath it.
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    return outline;
}

void KVQOutlineView::draw(QPainter &painter) {
    const qreal w = width(), h = height(), arm = 0.2 * w;
    QPainterPath brackets;
    // Each tuple holds a corner and the directions in which its two arms run inwards. The half
    // pixel centres the thin pen on a pixel row. At a width of 80 the arms are 16 long, so the top
    // right bracket goes from (63.5, 0.5) through (79.5, 0.5) to (79.5, 16.5).
    for (const auto &[x, y, dx, dy] : {std::tuple{0.5, 0.5, 1, 1}, std::tuple{w - 0.5, 0.5, -1, 1},
                                       std::tuple{0.5, h - 0.5, 1, -1}, std::tuple{w - 0.5, h - 0.5, -1, -1}}) {
        brackets.moveTo(x + dx * arm, y);
        brackets.lineTo(x, y);
        brackets.lineTo(x, y + dy * arm);
    }
    QPen pen(kOutlineColor, 1);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawPath(brackets);
}

KVQFlashToggleView::KVQFlashToggleView(QWidget *parent) : View(parent) {
    setObjectName(u"camera_flash_toggle"_s);
    m_bolt = new ImageView(this);
    m_bolt->setContentMode(ContentMode::Center);
    m_bolt->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bolt->resize(kToggleHeight, kToggleHeight);
    onTap(this, [this] { handleUserTap(); });
    // This order fixes the positions that buttonFor() and kModeCentres count on; change all three
    // together.
    for (const int mode : {Auto, On, Off}) {
        auto *button = new Button(QString::fromLatin1(kModeTitles[mode]), this);
        button->setObjectName(u"camera_flash_%1"_s.arg(QString::fromLatin1(kModeTitles[mode]).toLower()));
        button->setTitleColor(Qt::white);
        button->setTitleColor(QColor(255, 215, 0), ControlState::Selected);
        button->setFont(style::mediumFont(14));
        button->tapped.connect(this, [this, mode] { handleUserSelectMode(mode); });
        m_viewArray.append(button);
    }
    buttonFor(m_flashMode)->setSelected(true);
    resize(kToggleWidth, kToggleHeight);
    relayout(false);
}

Button *KVQFlashToggleView::buttonFor(int mode) const {
    return m_viewArray[mode == Auto ? 0 : mode == On ? 1 : 2];
}

// A tap on the expanded strip is ignored and does not prolong the time until it collapses.
void KVQFlashToggleView::handleUserTap() {
    if (isExpanded())
        return;
    m_expansionState = 1;
    m_collapseTimer.start(kCollapseDelay, [this] {
        if (isExpanded()) {
            m_expansionState = 0;
            relayout(true);
        }
    });
    relayout(true);
}

// Choosing the current mode again just collapses the strip; didSelectMode reports real changes
// only.
void KVQFlashToggleView::handleUserSelectMode(int mode) {
    m_collapseTimer.stop();
    if (mode != m_flashMode) {
        buttonFor(m_flashMode)->setSelected(false);
        m_flashMode = mode;
        didSelectMode.notify(mode);
    }
    buttonFor(m_flashMode)->setSelected(m_flashMode != Off);
    m_expansionState = 0;
    relayout(true);
}

// A layout pass during a slide would place everything at once and cut the movement short.
void KVQFlashToggleView::layoutSubviews() {
    if (!m_slide.isRunning())
        relayout(false);
}

void KVQFlashToggleView::relayout(bool animated) {
    // Highlighted for any mode but off.
    m_bolt->setImage(
        lf_bundleImageNamed(m_flashMode == Off ? u"camera_v2/flash_off.png"_s : u"camera_v2/flash_on.png"_s));
    // The bolt and the modes slide as one strip: at the left edge when expanded, to the right when collapsed with only
    // the chosen mode in sight.
    const int offset = isExpanded() ? 0 : kCollapsedOffset;
    // Start and end of one view's move. The start is read from the view as it stands, so a slide
    // that interrupts another goes on from there without a jump.
    struct Place {
        QWidget *view;
        QRect from, to;
        qreal fromAlpha, toAlpha;
    };
    QList<Place> places{{m_bolt, m_bolt->geometry(),
                         QRect(offset, (kToggleHeight - kBoltSide) / 2, kBoltSide, kBoltSide), alpha(m_bolt), 1}};
    for (int index = 0; index < m_viewArray.size(); ++index) {
        Button *button = m_viewArray[index];
        const bool isShown = isExpanded() || button == buttonFor(m_flashMode);
        // Expanded, On is centred at 85 and spans 63 to 107. Collapsed, the chosen mode is centred
        // at 87 + 40 = 127, while the others go to 87 + 160 = 247 and so lie beyond the width of
        // 160.
        const int centre = offset + (isExpanded() ? kModeCentres[index] : isShown ? kModeCentres[0] : kToggleWidth);
        places.append({button, button->geometry(), QRect(centre - kModeWidth / 2, 0, kModeWidth, kToggleHeight),
                       alpha(button), isShown ? 1.0 : 0.0});
        // While collapsed, the buttons let taps through to the toggle itself, which then expands.
        button->setAttribute(Qt::WA_TransparentForMouseEvents, !isExpanded());
        // Views that fade in must be visible from the start; those that fade out are hidden only
        // when the slide has ended.
        if (isShown)
            button->show();
    }
    // Only the horizontal position and the opacity are interpolated. The list is copied into the
    // callback, which is used after this method has returned.
    const auto step = [places](qreal progress) {
        for (const Place &place : places) {
            const QRect &from = place.from, &to = place.to;
            place.view->setGeometry(
                QRect(qRound(from.x() + (to.x() - from.x()) * progress), to.y(), to.width(), to.height()));
            setAlpha(place.view, place.fromAlpha + (place.toAlpha - place.fromAlpha) * progress);
        }
    };
    m_slide.start(durationIf(animated, kSlideDuration), step, [places] {
        for (const Place &place : places)
            place.view->setVisible(place.toAlpha > 0);
    });
    update();
}

KVQZoomSlider::KVQZoomSlider(QWidget *parent) : View(parent) {
    setObjectName(u"camera_zoom_slider"_s);
}

// m_value takes the clamped target at once, while m_shown moves there from the position drawn
// last, even in the middle of an earlier glide. It does not notify, so a value set from outside
// raises no valueChanged.
void KVQZoomSlider::setValue(qreal value, bool animated) {
    value = std::clamp(value, KVQCameraPreviewView::kMinimumScale, KVQCameraPreviewView::kMaximumScale);
    const qreal from = m_shown;
    m_value = value;
    m_animation.start(durationIf(animated, kFadeDuration), [this, from, value](qreal progress) {
        m_shown = from + (value - from) * progress;
        update();
    });
}

// Maps a position on the track linearly to a scale. With a width of 240 and a height of 40 the
// track runs from 20 to 220: x = 120 gives the fraction 0.5, and x = 5 is clamped to 0. The lower
// bound of 1 avoids a division by zero when the view is no wider than it is high.
void KVQZoomSlider::follow(qreal x) {
    const qreal inset = height() / 2.0;
    const qreal fraction = std::clamp((x - inset) / std::max(1.0, width() - 2 * inset), 0.0, 1.0);
    setValue(KVQCameraPreviewView::kMinimumScale +
             fraction * (KVQCameraPreviewView::kMaximumScale - KVQCameraPreviewView::kMinimumScale));
    valueChanged.notify(m_value);
}

void KVQZoomSlider::mousePressEvent(QMouseEvent *event) {
    follow(event->position().x());
}

void KVQZoomSlider::mouseMoveEvent(QMouseEvent *event) {
    follow(event->position().x());
}

// The inverse of follow() with the same inset, so the knob settles under the pointer: the fraction
// 0.5 gives 20 + 0.5 * 200 = 120 again. It uses m_shown, which may still be on its way to m_value.
void KVQZoomSlider::draw(QPainter &painter) {
    const qreal inset = height() / 2.0;
    const qreal fraction = (m_shown - KVQCameraPreviewView::kMinimumScale) /
                           (KVQCameraPreviewView::kMaximumScale - KVQCameraPreviewView::kMinimumScale);
    const qreal x = inset + fraction * (width() - 2 * inset);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(inset, height() / 2.0), QPointF(width() - inset, height() / 2.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(x, height() / 2.0), 10, 10);
}

} // namespace qh
