#include "kit/scrolling/ReorderColumn.h"

#include "kit/gestures/Gesture.h"
#include "kit/overlays/Shadow.h"
#include "kit/scrolling/ScrollView.h"

namespace qh {

namespace {

/// How close to an edge of the scroll view the pointer makes it scroll, and by how much each frame.
constexpr int kEdgeInset = 50;
constexpr int kEdgeStep = 5;
constexpr qreal kLiftScale = 1.05;

/// The lifted row's picture, a little larger, over a soft shadow.
class Snapshot : public View {
public:
    Snapshot(QWidget *parent, QPixmap picture) : View(parent), m_picture(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void draw(QPainter &painter) override {
        const QRectF face = QRectF(rect()).adjusted(6, 6, -6, -6);
        drawShadow(painter, face, 10);
        painter.drawPixmap(face, m_picture, m_picture.rect());
    }

private:
    QPixmap m_picture;
};

/// The height a row takes at a width, within its own limits.
int heightOf(const QWidget *row, int width) {
    const int wanted = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    return std::clamp(wanted, row->minimumHeight(), row->maximumHeight());
}

ScrollView *scrollerAround(QWidget *widget) {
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
    m_lifted = rowAt(point.y());
    if (m_lifted < 0)
        return;
    m_gap = m_lifted;
    QWidget *row = m_rows[m_lifted];
    m_grabOffset = point.y() - row->y();
    m_pointer = point;
    const QSize size = (QSizeF(row->size()) * kLiftScale).toSize() + QSize(12, 12);
    m_snapshot = new Snapshot(this, row->grab());
    m_snapshot->resize(size);
    m_snapshot->move(row->x() - (size.width() - row->width()) / 2, row->y() - (size.height() - row->height()) / 2);
    m_grabOffset = point.y() - m_snapshot->y();
    m_snapshot->show();
    m_snapshot->raise();
    // The row stays as the gap, unseen.
    row->setVisible(false);
    m_edgeTimer.start();
}

void ReorderColumn::follow(QPoint point) {
    if (m_lifted < 0 || !m_snapshot)
        return;
    m_pointer = point;
    const int top =
        std::clamp(point.y() - m_grabOffset, -m_snapshot->height() / 2, height() - m_snapshot->height() / 2);
    m_snapshot->move(m_snapshot->x(), top);
    // The gap goes to the place whose middle the picture's middle has passed.
    const int middle = top + m_snapshot->height() / 2;
    int gap = 0;
    for (int index = 0, y = 0; index < m_rows.size(); ++index) {
        if (index == m_lifted)
            continue;
        const int height = m_rows[index]->height();
        if (middle > y + height / 2)
            ++gap;
        y += height + m_spacing;
    }
    gap = std::clamp(gap, 0, int(m_rows.size()) - 1);
    if (gap != m_gap) {
        m_gap = gap;
        arrange(true);
    }
}

void ReorderColumn::autoScroll() {
    ScrollView *scroller = scrollerAround(this);
    if (!scroller || m_lifted < 0)
        return;
    const QPoint inView = mapTo(scroller, m_pointer);
    int step = 0;
    if (inView.y() < kEdgeInset)
        step = -kEdgeStep;
    else if (inView.y() > scroller->height() - kEdgeInset)
        step = kEdgeStep;
    if (!step)
        return;
    const QPoint before = scroller->contentOffset();
    scroller->setContentOffset(before + QPoint(0, step));
    const int moved = scroller->contentOffset().y() - before.y();
    // It stops at either end; otherwise the pointer stays over the same point of the content.
    if (moved)
        follow(m_pointer + QPoint(0, moved));
}

void ReorderColumn::drop() {
    m_edgeTimer.stop();
    if (m_lifted < 0)
        return;
    const int from = std::exchange(m_lifted, -1);
    const int to = std::exchange(m_gap, -1);
    QWidget *row = m_rows[from];
    delete std::exchange(m_snapshot, nullptr);
    m_rows.move(from, to);
    row->setVisible(true);
    arrange(true);
    if (from != to)
        moved.notify(from, to);
    else
        droppedInPlace.notify(from);
}

void ReorderColumn::moveRow(int from, int to) {
    if (from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size() || from == to)
        return;
    m_rows.move(from, to);
    arrange(true);
    moved.notify(from, to);
}

} // namespace qh
