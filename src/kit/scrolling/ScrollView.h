#pragma once

#include "kit/View.h"
#include "kit/scrolling/Glide.h"
#include "platform/Signal.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace qh {

class PanGesture;
class RefreshControl;
class ScrollIndicator;

/// Scrolls its content by drag, fling, wheel and keys, with a bounce at the ends.
///
/// Give contentView() a layout, and the content is as long as that needs: `column({...}).into(scroll->contentView())`.
/// Or place its children by hand and set the content size. Children of the scroll view itself stay where they are.
class ScrollView : public View {
public:
    explicit ScrollView(Qt::Orientations axes = Qt::Vertical, QWidget *parent = nullptr);

    /// The offset changed, for whatever reason.
    Signal<> didScroll;
    /// The user began to scroll. A turn of the wheel or a key counts as a short drag.
    Signal<> willBeginDragging;
    /// The user let go; true when didEndDecelerating is to follow.
    Signal<bool> didEndDragging;
    Signal<> didEndDecelerating;
    /// An animated setContentOffset() has arrived.
    Signal<> didEndScrollingAnimation;
    /// Chooses where the user's scroll comes to rest. The velocity is the offset's, in pixels a second.
    std::function<QPoint(QPoint proposed, QPointF velocity)> chooseRestingOffset;

    View *contentView() const { return m_contentView; }
    QSize contentSize() const { return m_contentView->size(); }
    void setContentSize(QSize size);
    /// Stretches laid-out content that is shorter than the view.
    void setFillsViewport(bool fills);
    QMargins contentInset() const { return m_inset; }
    /// Extra room to scroll into around the content. The offset then starts below zero.
    void setContentInset(const QMargins &inset);

    QPoint contentOffset() const { return m_offset.toPoint(); }
    /// Kept within the two limits.
    void setContentOffset(QPoint offset, bool animated = false);
    QPoint minimumOffset() const;
    QPoint maximumOffset() const;
    /// The part of the content that is in view.
    QRect visibleRect() const { return {contentOffset(), size()}; }
    /// How much further it can scroll down.
    int distanceToBottom() const { return maximumOffset().y() - contentOffset().y(); }
    void scrollToTop(bool animated = false);
    virtual void scrollToBottom(bool animated = false);
    /// Scrolls as little as brings a rectangle of the content into view.
    void scrollRectToVisible(const QRect &rect, bool animated = false);
    /// Halts a fling or an animation where it is.
    void stopScrolling();

    Qt::Orientations axes() const { return m_axes; }
    void setAxes(Qt::Orientations axes);
    /// Off, the user cannot scroll it, and drags go to the views around it.
    void setScrollEnabled(bool enabled) { m_isScrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_isScrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    /// Lets it be dragged even when everything fits.
    void setAlwaysBounces(bool bounces) { m_alwaysBounces = bounces; }
    void setDeceleratesFast(bool fast) { m_deceleratesFast = fast; }
    void setShowsScrollIndicator(bool shows) { m_showsIndicator = shows; }
    void flashScrollIndicator();

    /// Comes to rest on multiples of the view's own size, and hides the indicator.
    void setPagingEnabled(bool enabled);
    int currentPage() const;
    void setCurrentPage(int page, bool animated = false);

    bool isDragging() const { return m_motion == Motion::Dragging; }
    bool isDecelerating() const { return m_motion == Motion::Flung || m_motion == Motion::Stepping; }
    bool isMoving() const { return m_motion != Motion::None; }
    PanGesture *panGesture() const { return m_pan; }

    /// Pull to refresh (F5 on the keyboard), which the first call switches on.
    RefreshControl *refreshControl();
    QWidget *backgroundView() const { return m_backgroundView; }
    /// Fills the view behind the content and does not scroll. The one before it is deleted; null removes it.
    void setBackgroundView(QWidget *view);

    QSize sizeHint() const override;

protected:
    /// Where a scroll that would end at the proposed offset ends instead.
    virtual QPoint restingOffset(QPoint proposed, QPointF velocity);
    /// The offset changed; called before didScroll.
    virtual void offsetChanged() {}
    /// The user or a caller wants the view somewhere else.
    virtual void offsetRequested() {}

    /// Moves the offset, and any motion with it, to make up for content that moved. Nobody is told.
    void shiftOffset(QPoint delta);
    void moveTo(QPoint offset, bool animated);
    QPoint clamped(QPoint offset) const;
    QPoint offsetRevealing(const QRect &rect) const;
    /// Scrolls on the user's behalf. False when there is nowhere to go.
    bool step(QPoint distance);

    void layoutSubviews() override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class RefreshControl;

    enum class Motion { None, Dragging, Flung, Stepping, Animating };

    bool canScroll(Qt::Orientation axis) const;
    bool isInsideVerticalScroller() const;
    QPoint alongAxes(QPoint offset, QPoint elsewhere) const;
    QPoint pageOffset(int page) const;
    void beginDrag();
    void drag();
    void endDrag();
    void glideTo(QPointF offset, qreal timeConstant, Motion motion);
    void advance();
    void comeToRest();
    void applyOffset(QPointF offset);
    void keepWithinLimits();
    void fitLaidOutContent();
    void arrangeOverlays();

    View *m_contentView;
    PanGesture *m_pan;
    ScrollIndicator *m_indicator;
    RefreshControl *m_refreshControl = nullptr;
    QPointer<QWidget> m_backgroundView;

    Qt::Orientations m_axes;
    QMargins m_inset;
    QPointF m_offset;
    /// Where the offset would be, at no translation, if the ends did not resist.
    QPointF m_dragOrigin;
    int m_restingPage = 0;
    Motion m_motion = Motion::None;
    Glide m_glideX;
    Glide m_glideY;
    QTimer m_frameTimer;
    QElapsedTimer m_frameClock;

    bool m_isScrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounces = false;
    bool m_deceleratesFast = false;
    bool m_showsIndicator = true;
    bool m_isPaging = false;
    bool m_fillsViewport = false;
};

} // namespace qh
