/*
 * Animates a still picture of the screen over a dimming layer, in place of the screen itself.
 * Presenting creates the layer and leaves it in the container; dismissing finds it again, fades it
 * and deletes it. One step function drives size and dimming in both directions, from a single
 * extent between nothing and slightly over full size. The real view stays hidden until a
 * presentation ends.
 */
#include "navigation/containers/KVQModalPopoverViewTransition.h"

#include "kit/Cover.h"
#include "kit/controls/ImageView.h"

namespace qh {
namespace {

constexpr qreal kDimming = 0.8;
constexpr Spring kSpring{.damping = 0.9, .initialVelocity = 0.9};

/// A still picture of the view that is clear where the view is.
ImageView *makeSnapshot(QWidget *view, QWidget *parent) {
    // Sized in device pixels: a 300 by 200 view at ratio 2 gives 600 by 400. Setting the ratio on
    // the picture lets the view draw in its own coordinates.
    QImage picture(view->size() * view->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(view->devicePixelRatio());
    // A new QImage has undefined pixels, so it has to be cleared before drawing. The render flags
    // leave out the window background, which would fill the clear parts.
    picture.fill(Qt::transparent);
    view->render(&picture, {}, {}, QWidget::DrawChildren);

    auto *snapshot = new ImageView(picture, ContentMode::ScaleToFill);
    snapshot->setParent(parent);
    snapshot->show();
    return snapshot;
}

} // namespace

void KVQModalPopoverViewTransition::animateTransition(const TransitionContext &context) {
    // Both directions share this animation, so a running one is brought to its end before the next
    // begins.
    m_animation.finish();
    if (!m_dimmedBackgroundView) {
        m_dimmedBackgroundView = new View;
        cover(context.container, m_dimmedBackgroundView);
        m_dimmedBackgroundView->lower();
    }
    const QPointer<View> dimming = m_dimmedBackgroundView;
    const QPointer<QWidget> view = context.view;
    const QPointer<QWidget> snapshot = makeSnapshot(view, context.container);
    const bool isPresenting = context.isPresenting;
    view->hide();

    const auto step = [=](qreal time) {
        if (!snapshot || !dimming)
            return;
        const qreal progress = kSpring.valueAt(time, kDuration);
        // The spring swings a hair past its end, which a shrinking picture cannot follow below nothing.
        const qreal extent = std::max(isPresenting ? progress : 1 - progress, 0.0);
        // At extent 0.5, a 400 by 300 layer gives a centred 200 by 150 picture and a black of
        // opacity 0.4.
        QRect frame({}, dimming->size() * extent);
        frame.moveCenter(dimming->rect().center());
        snapshot->setGeometry(frame);
        dimming->setBackgroundColor(style::faded(Qt::black, kDimming * extent));
    };
    step(0);
    // The curve is linear because the step already passes the time through the spring.
    m_animation.start(
        durationIf(context.isAnimated, kDuration), step,
        [=, complete = context.complete] {
            // The completion comes last, when the picture is gone and a presented view is visible.
            // After a dismissal the view stays hidden.
            delete snapshot;
            if (!isPresenting)
                delete dimming;
            else if (view)
                view->show();
            complete();
        },
        QEasingCurve::Linear);
}

} // namespace qh
