#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "platform/Signal.h"

#include <QTimer>

namespace qh {

class PanGesture;

/// A column of rows that the user puts in order by dragging. A press on a row's handle lifts a slightly enlarged
/// picture of it; the row's place stays open as a gap that moves to where the picture is, and the other rows slide
/// aside to make room. Near the top or bottom edge of the scroll view around it, that view scrolls on its own.
class ReorderColumn : public View {
public:
    explicit ReorderColumn(QWidget *parent = nullptr);

    /// Whether a press at a point of a row picks it up; by default anywhere.
    std::function<bool(QWidget *row, QPoint pointInRow)> canLift;
    /// A row was dropped elsewhere: from one index to another, once, with the rows already in their new order.
    Signal<int, int> moved;
    /// A lifted row was put back where it was.
    Signal<int> droppedInPlace;

    /// Takes the rows, which it lays out from the top down.
    void setRows(const QList<QWidget *> &rows);
    const QList<QWidget *> &rows() const { return m_rows; }
    /// Moves a row at once, as a drag would, and tells `moved`.
    void moveRow(int from, int to);
    void setSpacing(int spacing);
    bool isDragging() const { return m_lifted >= 0; }

    /// Its height follows the width given, with no minimum of its own: one taken at the width that it has would
    /// hold a layout that narrows it to the height of its rows at the old width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void lift(QPoint point);
    void follow(QPoint point);
    void drop();
    void autoScroll();
    void placeSnapshot();
    /// -1 to scroll up, 1 down, 0 not at all, for where the picture's middle is in the scroll view around.
    int edgeDirection() const;
    /// The place, at rest and before the drag, whose middle is nearest to the height.
    int placeNearest(int y) const;
    void moveGap(int gap);
    /// Where the row at the index lies at rest, in the order now.
    int restTop(int index) const;
    /// The row's top at rest, for the order with the gap at `gap`.
    void arrange(bool animated);
    int rowAt(int y) const;

    QList<QWidget *> m_rows;
    int m_spacing = 8;
    int m_lifted = -1;
    int m_gap = -1;
    int m_grabOffset = 0;
    int m_scrollDirection = 0;
    QPoint m_pointer;
    View *m_snapshot = nullptr;
    qreal m_snapshotScale = 1;
    Animation m_grow;
    Animation m_settle;
    PanGesture *m_press;
    QTimer m_edgeTimer;
    Animation m_slide;
    QMap<QWidget *, int> m_shownTops;
};

} // namespace qh
