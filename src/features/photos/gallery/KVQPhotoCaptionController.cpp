/*
 * Runs the caption overlay through two independent states: presented, the whole caption over the
 * dimmed photo, and hidden, no overlay at all. Taps lead to presentFullCaption or
 * dismissFullCaption, which ask the matching should method, change the state at once and then fade
 * the dimming view against the gradient. The caption view animates its own height meanwhile. The
 * delegate hears of the change when the fade ends.
 */
#include "features/photos/gallery/KVQPhotoCaptionController.h"

#include "kit/gestures/Gesture.h"

#include <QLinearGradient>
#include <QPainter>

namespace qh {

void KVQPhotoCaptionBackgroundView::draw(QPainter &painter) {
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 230));
    painter.fillRect(rect(), gradient);
}

// All three views are children of the page, which deletes them. They are created from back to
// front: dimming, gradient, caption.
KVQPhotoCaptionController::KVQPhotoCaptionController(QWidget *photoView)
    : m_photoView(photoView), m_dimmingView(new View(QColor(0, 0, 0, 128), photoView)),
      m_captionBackgroundView(new KVQPhotoCaptionBackgroundView(photoView)),
      m_captionView(new KVQPhotoCaptionView(photoView)) {
    m_dimmingView->hide();
    m_captionView->setObjectName(u"gallery_caption"_s);
    onTap(m_dimmingView, [this] { dismissFullCaption(true); });
    onTap(m_captionBackgroundView, [this] { presentFullCaption(true); });
    onTap(m_captionView, [this] { m_presented ? dismissFullCaption(true) : presentFullCaption(true); });
}

void KVQPhotoCaptionController::updateViewLayout() {
    if (!m_photoView)
        return;
    const QRect page = m_photoView->rect();
    m_dimmingView->setGeometry(page);
    // Set first, because the heights below are read from it. With a minimum of 50 on a page 600
    // high, the short caption starts at 550 and the gradient, twice as high, at 500.
    m_captionView->setMinimumHeight(m_captionView->minimumHeightForLines(m_captionView->minimumNumberOfLines()));
    const int captionHeight = m_presented ? page.height() : m_captionView->minimumHeight();
    m_captionView->setGeometry(0, page.height() - captionHeight, page.width(), captionHeight);
    const int backgroundHeight = std::min(page.height(), 2 * m_captionView->minimumHeight());
    m_captionBackgroundView->setGeometry(0, page.height() - backgroundHeight, page.width(), backgroundHeight);
    m_captionBackgroundView->raise();
    m_captionView->raise();
}

bool KVQPhotoCaptionController::shouldPresentFullCaption() const {
    // With a minimum of two lines, a caption of two has nothing more to show and stays closed,
    // while one of three goes on to the delegate.
    if (m_presented || m_captionView->numberOfDisplayableLines() <= m_captionView->minimumNumberOfLines())
        return false;
    auto &self = const_cast<KVQPhotoCaptionController &>(*this);
    return !delegate || delegate->photoCaptionControllerShouldPresentFullCaption(self).value_or(true);
}

bool KVQPhotoCaptionController::shouldDismissFullCaption() const {
    if (!m_presented)
        return false;
    auto &self = const_cast<KVQPhotoCaptionController &>(*this);
    return !delegate || delegate->photoCaptionControllerShouldDismissFullCaption(self).value_or(true);
}

void KVQPhotoCaptionController::presentFullCaption(bool animated) {
    if (!shouldPresentFullCaption())
        return;
    // Changed before the fade, so that a layout or a tap during it already goes by the new state.
    m_presented = true;
    // Made clear before it is shown, so that the dimming does not flash at full strength.
    setAlpha(m_dimmingView, 0);
    m_dimmingView->show();
    m_dimmingView->raise();
    // Raised after the dimming view, which would otherwise cover the caption and take its taps.
    m_captionView->raise();
    m_captionView->setRevealed(true, animated);
    m_fade.start(
        durationIf(animated, kFadeDuration),
        [this](qreal progress) {
            setAlpha(m_dimmingView, progress);
            setAlpha(m_captionBackgroundView, 1 - progress);
        },
        [this] {
            if (delegate)
                delegate->photoCaptionControllerDidPresentFullCaption(*this);
        });
}

void KVQPhotoCaptionController::dismissFullCaption(bool animated) {
    if (!shouldDismissFullCaption())
        return;
    m_presented = false;
    m_captionView->setRevealed(false, animated);
    m_fade.start(
        durationIf(animated, kFadeDuration),
        [this](qreal progress) {
            setAlpha(m_dimmingView, 1 - progress);
            setAlpha(m_captionBackgroundView, progress);
        },
        [this] {
            // Hidden only once it has faded out, and before the delegate is told.
            m_dimmingView->hide();
            if (delegate)
                delegate->photoCaptionControllerDidDismissFullCaption(*this);
        });
}

void KVQPhotoCaptionController::setHidden(bool hidden, bool animated) {
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    QList<QWidget *> views{m_captionBackgroundView, m_captionView};
    // The dimming view belongs to an open caption, so it joins in only then; fading it in over a
    // short caption would darken the photo.
    if (m_presented)
        views.append(m_dimmingView);
    if (!hidden) {
        for (QWidget *view : views) {
            setAlpha(view, 0);
            view->show();
        }
    }
    // The callbacks hold their own copy of the list, so a caption opened or closed meanwhile does
    // not change which views this fade handles.
    m_visibility.start(
        durationIf(animated, kFadeDuration),
        [views, hidden](qreal progress) {
            for (QWidget *view : views)
                setAlpha(view, hidden ? 1 - progress : progress);
        },
        [views, hidden] {
            for (QWidget *view : views)
                view->setHidden(hidden);
        });
}

} // namespace qh
