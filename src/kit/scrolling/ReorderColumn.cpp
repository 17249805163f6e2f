#include "kit/scrolling/ReorderColumn.h"

#include "kit/gestures/Gesture.h"
#include "kit/scrolling/ScrollView.h"

#include <QPointer>

#include <limits>

namespace qh {

namespace {

/// How close to an edge of the scroll view the lifted picture's middle makes it scroll, and by how much each frame.
constexpr int kEdgeInset = 50;
constexpr int kEdgeStep = 5;
constexpr qreal kLiftScale = 1.05;
/// How long the picture takes to grow when lifted, and to settle into its place when dropped.
constexpr Seconds kLiftDuration{0.3};

/// The lifted row's picture, drawn to the size that it has.
class Snapshot : public View {
public:
    Snapshot(QWidget *parent, QPixmap picture) : View(parent), m_picture(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void draw(QPainter &painter) override {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(rect()), m_picture, m_picture.rect());
    }

private:
    QPixmap m_picture;
};

/// The height a row takes at a width, within its own limits.
int heightOf(const QWidget *row, int width) {
    const int wanted = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    return std::clamp(wanted, row->minimumHeight(), row->maximumHeight());
}

ScrollView *scrollerAround(const QWidget *widget) {
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroller = dynamic_cast<ScrollView *>(up))
            return scroller;
    }
    return nullptr;
}

} // namespace

ReorderColumn::ReorderColumn(QWidget *parent) : View(parent), m_press(new PanGesture(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A press on a handle lifts the row at once, before the scroll view around can take the drag.
    m_press->beginsAtPress = [] { return true; };
    m_press->shouldReceive = [this](const Pointer &pointer) {
        const QPoint point = mapFromGlobal(pointer.start).toPoint();
        const int index = rowAt(point.y());
        if (index < 0)
            return false;
        QWidget *row = m_rows[index];
        return !canLift || canLift(row, row->mapFrom(this, point));
    };
    m_press->began.connect(this, [this] { lift(m_press->startLocation()); });
    m_press->moved.connect(this, [this] { follow(m_press->location()); });
    m_press->ended.connect(this, [this] { drop(); });
    m_edgeTimer.setInterval(16);
    QObject::connect(&m_edgeTimer, &QTimer::timeout, this, [this] { autoScroll(); });
}

void ReorderColumn::setRows(const QList<QWidget *> &rows) {
    for (QWidget *old : std::as_const(m_rows)) {
        if (!rows.contains(old))
            old->deleteLater();
    }
    m_rows = rows;
    for (QWidget *row : rows) {
        row->setParent(this);
        row->show();
    }
    m_shownTops.clear();
    updateGeometry();
    arrange(false);
}

void ReorderColumn::setSpacing(int spacing) {
    m_spacing = spacing;
    updateGeometry();
    arrange(false);
}

int ReorderColumn::heightForWidth(int width) const {
    int height = 0;
    for (QWidget *row : m_rows)
        height += heightOf(row, width) + m_spacing;
    return std::max(0, height - m_spacing);
}

QSize ReorderColumn::sizeHint() const {
    return {200, heightForWidth(width() > 0 ? width() : 320)};
}

void ReorderColumn::layoutSubviews() {
    if (!m_slide.isRunning())
        arrange(false);
}

int ReorderColumn::rowAt(int y) const {
    for (int index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index]->geometry().adjusted(0, 0, 0, m_spacing).contains(QPoint(1, y)))
            return index;
    }
    return -1;
}

void ReorderColumn::arrange(bool animated) {
    // The order shown: the rows without the lifted one, with its gap where it would land.
    QList<QWidget *> order = m_rows;
    QWidget *lifted = m_lifted >= 0 ? m_rows[m_lifted] : nullptr;
    if (lifted) {
        order.removeAt(m_lifted);
        order.insert(m_gap, lifted);
    }
    QMap<QWidget *, int> targets;
    int y = 0;
    for (QWidget *row : order) {
        const int height = heightOf(row, width());
        row->resize(width(), height);
        targets[row] = y;
        y += height + m_spacing;
    }
    const QMap<QWidget *, int> from = m_shownTops;
    const auto place = [this, targets, from](qreal progress) {
        for (auto it = targets.begin(); it != targets.end(); ++it) {
            const int start = from.value(it.key(), it.value());
            const int top = qRound(std::lerp(qreal(start), qreal(it.value()), progress));
            it.key()->move(0, top);
            m_shownTops[it.key()] = top;
        }
    };
    if (animated)
        m_slide.start(kFadeDuration, place);
    else
        place(1);
}

void ReorderColumn::lift(QPoint point) {
    // A picture still settling from the last drop goes at once.
    m_settle.finish();
    m_lifted = rowAt(point.y());
    if (m_lifted < 0)
        return;
    m_gap = m_lifted;
    QWidget *row = m_rows[m_lifted];
    m_pointer = point;
    m_grabOffset = point.y() - row->geometry().center().y();
    m_snapshot = new Snapshot(this, row->grab());
    m_snapshotScale = 1;
    placeSnapshot();
    m_snapshot->show();
    m_snapshot->raise();
    // The row stays as the gap, unseen.
    row->setVisible(false);
    m_grow.start(kLiftDuration, [this](qreal progress) {
        m_snapshotScale = std::lerp(1.0, kLiftScale, progress);
        placeSnapshot();
    });
}

void ReorderColumn::follow(QPoint point) {
    if (m_lifted < 0 || !m_snapshot)
        return;
    m_pointer = point;
    placeSnapshot();
    // Near an edge the column scrolls on its own, and each step picks the gap from the picture; elsewhere the finger
    // does.
    m_scrollDirection = edgeDirection();
    if (m_scrollDirection) {
        if (!m_edgeTimer.isActive())
            m_edgeTimer.start();
        return;
    }
    m_edgeTimer.stop();
    moveGap(placeNearest(point.y()));
}

void ReorderColumn::placeSnapshot() {
    if (!m_snapshot || m_lifted < 0)
        return;
    const QWidget *row = m_rows[m_lifted];
    const QSize size = (QSizeF(row->size()) * m_snapshotScale).toSize();
    // It follows the finger up and down only, and keeps its middle on the column.
    const int middle = std::clamp(m_pointer.y() - m_grabOffset, 0, height());
    m_snapshot->setGeometry(
        QRect(QPoint(row->x() + (row->width() - size.width()) / 2, middle - size.height() / 2), size));
}

int ReorderColumn::edgeDirection() const {
    const ScrollView *scroller = scrollerAround(this);
    if (!scroller)
        return 0;
    const int middle = mapTo(scroller, m_snapshot->geometry().center()).y();
    if (middle < kEdgeInset)
        return -1;
    if (middle > scroller->height() - kEdgeInset)
        return 1;
    return 0;
}

int ReorderColumn::placeNearest(int y) const {
    // The places as they are at rest, in the order before the drag; the first of two as near wins.
    int nearest = -1;
    int best = std::numeric_limits<int>::max();
    int top = 0;
    for (int index = 0; index < m_rows.size(); ++index) {
        const int height = heightOf(m_rows[index], width());
        const int distance = std::abs(y - (top + height / 2));
        if (distance < best) {
            best = distance;
            nearest = index;
        }
        top += height + m_spacing;
    }
    return nearest;
}

void ReorderColumn::moveGap(int gap) {
    if (gap < 0 || gap == m_gap)
        return;
    m_gap = gap;
    arrange(true);
}

void ReorderColumn::autoScroll() {
    ScrollView *scroller = scrollerAround(this);
    if (!scroller || m_lifted < 0 || !m_scrollDirection)
        return;
    const QPoint before = scroller->contentOffset();
    scroller->setContentOffset(before + QPoint(0, m_scrollDirection * kEdgeStep));
    // It stops at either end; otherwise the finger, and the picture under it, stay over the same point of the
    // screen while the content passes.
    const int moved = scroller->contentOffset().y() - before.y();
    m_pointer += QPoint(0, moved);
    placeSnapshot();
    moveGap(placeNearest(m_snapshot->geometry().center().y()));
}

void ReorderColumn::drop() {
    m_edgeTimer.stop();
    m_scrollDirection = 0;
    if (m_lifted < 0)
        return;
    m_grow.stop();
    const int from = std::exchange(m_lifted, -1);
    const int to = std::exchange(m_gap, -1);
    QWidget *row = m_rows[from];
    m_rows.move(from, to);
    arrange(true);
    // The picture settles, back to its size, on the row's place; then the row itself shows there.
    const QRect start = m_snapshot->geometry();
    const QRect end(0, restTop(to), width(), heightOf(row, width()));
    m_settle.start(
        kLiftDuration,
        [this, start, end](qreal progress) {
            if (m_snapshot)
                m_snapshot->setGeometry(
                    QRect(QPoint(qRound(std::lerp(qreal(start.x()), qreal(end.x()), progress)),
                                 qRound(std::lerp(qreal(start.y()), qreal(end.y()), progress))),
                          QSize(qRound(std::lerp(qreal(start.width()), qreal(end.width()), progress)),
                                qRound(std::lerp(qreal(start.height()), qreal(end.height()), progress)))));
        },
        [this, row = QPointer(row)] {
            delete std::exchange(m_snapshot, nullptr);
            if (row)
                row->setVisible(true);
        });
    if (from != to)
        moved.notify(from, to);
    else
        droppedInPlace.notify(from);
}

int ReorderColumn::restTop(int index) const {
    int top = 0;
    for (int before = 0; before < index; ++before)
        top += heightOf(m_rows[before], width()) + m_spacing;
    return top;
}

void ReorderColumn::moveRow(int from, int to) {
    if (from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size() || from == to)
        return;
    m_rows.move(from, to);
    arrange(true);
    moved.notify(from, to);
}

} // namespace qh
