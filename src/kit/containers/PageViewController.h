#pragma once

#include "kit/Animation.h"
#include "kit/controllers/ViewController.h"

namespace qh {

class PanGesture;

/// Pages side by side, one in view, turned by a horizontal swipe or by a call. The pages before and after the one in
/// view are asked for when a swipe needs them, and again after `reloadNeighbours`; no answer means there is none,
/// and a swipe that way only gives a little. Swiping can be switched off while turning by a call goes on.
class PageViewController : public ViewController {
public:
    enum class Direction { Forward, Reverse };
    using PageSource = std::function<ViewControllerPtr(const ViewControllerPtr &page)>;

    PageSource pageBefore;
    PageSource pageAfter;

    /// The user began to drag.
    Signal<> dragBegan;
    /// A page is about to come into view, by a swipe or a call. A swipe may still bring the old one back.
    Signal<ViewControllerPtr> willTransition;
    /// A turn ended: the page that was in view before, and whether the new one stayed.
    Signal<ViewControllerPtr, bool> didFinish;
    /// The user let go of a forward swipe that turned nothing.
    Signal<> forwardSwipeFailed;

    const ViewControllerPtr &currentPage() const { return m_current; }
    /// Puts up a page. Animated, it slides in from the side of the direction and the completion runs once it rests;
    /// a turn under way ends first.
    void setPage(const ViewControllerPtr &page, Direction direction, bool animated, Job completion = {});
    bool isSwipeEnabled() const { return m_isSwipeEnabled; }
    void setSwipeEnabled(bool enabled);
    /// Forgets the neighbours, so that the next swipe asks for them again.
    void reloadNeighbours();
    bool isTurning() const { return m_turn.isRunning() || m_pending; }

protected:
    QWidget *loadView() override;
    void viewDidLayoutSubviews() override;
    ViewControllers visibleChildren() const override;

private:
    void dragMoved();
    void dragEnded();
    void place(qreal offset);
    /// Slides to rest: the pending page in view when it stays, else the current one.
    void settle(bool stays, Seconds duration, Job completion = {});

    ViewControllerPtr m_current;
    ViewControllerPtr m_pending;
    Direction m_pendingDirection = Direction::Forward;
    /// Whether the swipe under way has asked for its neighbour, and which way.
    std::optional<Direction> m_asked;
    PanGesture *m_pan = nullptr;
    qreal m_offset = 0;
    Animation m_turn;
    bool m_isSwipeEnabled = true;
};

} // namespace qh
