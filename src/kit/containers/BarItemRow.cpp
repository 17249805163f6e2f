/*
 * Shows a list of bar items as one row of widgets, and paints the red count used on items and
 * tabs. setItems() rebuilds the entries when the list differs; refresh() then gives them their
 * widgets, a button made here or the item's own custom view, and lays out the row. A change in an
 * item leads back to refresh(). Entries give up their widgets through release(), which treats the
 * two kinds differently.
 */
#include "kit/containers/BarItemRow.h"

#include "kit/Layout.h"
#include "kit/controls/Button.h"

#include <QPainter>

namespace qh {
namespace {

/// Keeps a custom view as far from its neighbours as the content of a button is.
constexpr int kCustomViewPadding = 8;

} // namespace

void drawBadge(QPainter &painter, const QString &value, QPointF topRight) {
    if (value.isEmpty())
        return;
    constexpr qreal kHeight = 17;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(style::boldFont(11));
    // A short count gets a circle: text 6 wide gives max(17, 16) = 17. Text 14 wide gives a
    // capsule of 24, which grows to the left because the right corner is fixed.
    const qreal width = std::max(kHeight, painter.fontMetrics().horizontalAdvance(value) + 10.0);
    const QRectF pill(topRight.x() - width, topRight.y(), width, kHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::kDestructive);
    painter.drawRoundedRect(pill, kHeight / 2, kHeight / 2);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, value);
}

class BarItemRow::ItemButton : public Button {
public:
    ItemButton(const BarButtonItemPtr &item, QWidget *parent) : Button(parent) {
        setMinimumSize(style::kTouchTarget, style::kTouchTarget);
        tapped.connect(item, [item = item.get()] { item->trigger(); });
    }

    void display(const BarButtonItem &item, const QColor &tint) {
        const int padding = item.title().isEmpty() ? 6 : 10;
        setContentsMargins(padding, 0, padding, 0);
        setFont(item.role() == BarButtonItem::Role::Done ? style::boldFont(16) : style::font(16));
        setTitle(item.title());
        setImage(item.icon());
        setTitleColor(item.tintColor().value_or(tint));
        setEnabled(item.isEnabled());
        setObjectName(item.accessibilityIdentifier());
        setAccessibleName(item.accessibleName());
        // paintEvent() reads the badge back from here, so the count that is spoken is also the one
        // drawn.
        setAccessibleDescription(item.badgeValue());
    }

private:
    void paintEvent(QPaintEvent *event) override {
        Button::paintEvent(event);
        QPainter painter(this);
        drawBadge(painter, accessibleDescription(), QPointF(width() - 1, 3));
    }
};

// Custom views must be let go before the base destructor runs, or QWidget would delete them with
// its other children.
BarItemRow::~BarItemRow() {
    clear();
}

void BarItemRow::setItems(const BarButtonItems &items, const QColor &tint) {
    m_tint = tint;
    // Compares the item pointers in order, so the same list with a new tint keeps its widgets and
    // connections.
    if (!std::ranges::equal(m_entries, items, {}, &Entry::item)) {
        clear();
        for (const BarButtonItemPtr &item : items) {
            m_entries.append({item, nullptr});
            item->changed.connect(m_observations, [this] { refresh(); });
        }
    }
    refresh();
}

void BarItemRow::clear() {
    m_observations.reset();
    for (Entry &entry : m_entries)
        release(entry);
    m_entries.clear();
}

// Empties the entry, whatever becomes of the widget. One that has moved to another parent in the
// meantime is left there untouched.
void BarItemRow::release(Entry &entry) {
    QWidget *widget = std::exchange(entry.widget, nullptr);
    if (!widget || widget->parentWidget() != this)
        return;
    if (dynamic_cast<ItemButton *>(widget)) {
        // A tap on this very button may have led here, so it is deleted later, from the event
        // loop, and hidden until then.
        widget->hide();
        widget->deleteLater();
    } else {
        widget->setParent(nullptr); // A custom view belongs to its item.
    }
}

void BarItemRow::refresh() {
    for (Entry &entry : m_entries)
        refreshEntry(entry);
    // Tells the parent's layout about the new size hint. The row's own size may stay the same, so
    // the children are also placed directly.
    updateGeometry();
    layoutSubviews();
}

void BarItemRow::refreshEntry(Entry &entry) {
    BarButtonItem &item = *entry.item;
    if (item.role() == BarButtonItem::Role::FlexibleSpace)
        return;
    if (QWidget *custom = item.customView()) {
        if (entry.widget != custom)
            release(entry);
        entry.widget = custom;
        custom->setParent(this);
        custom->setEnabled(item.isEnabled());
    } else {
        // The cast gives null for a null widget too, so a new entry and one that held a custom
        // view both get a button.
        if (!dynamic_cast<ItemButton *>(entry.widget.data())) {
            release(entry);
            entry.widget = new ItemButton(entry.item, this);
        }
        static_cast<ItemButton *>(entry.widget.data())->display(item, m_tint);
    }
    // setParent() hides a widget, so an adopted custom view has to be shown again.
    entry.widget->show();
    item.m_anchor = entry.widget;
}

QSize BarItemRow::sizeHint() const {
    int total = 0;
    for (const Entry &entry : m_entries) {
        if (entry.widget)
            total += fittingSize(entry.widget).width() + (entry.item->customView() ? 2 * kCustomViewPadding : 0);
    }
    return {total, style::kTouchTarget};
}

void BarItemRow::layoutSubviews() {
    // Entries without a widget share the room left over: 300 wide with 200 of content and two
    // spaces makes 50 for each. A custom view deleted elsewhere leaves a null pointer, and its
    // entry then counts as a space.
    const auto spaces = std::ranges::count_if(m_entries, [](const Entry &entry) { return !entry.widget; });
    const int spaceWidth = spaces ? std::max(0, width() - sizeHint().width()) / int(spaces) : 0;
    int x = 0;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!entry.widget) {
            x += spaceWidth;
            continue;
        }
        const int padding = entry.item->customView() ? kCustomViewPadding : 0;
        const QSize size = fittingSize(entry.widget).boundedTo({QWIDGETSIZE_MAX, height()});
        entry.widget->setGeometry({QPoint(x + padding, (height() - size.height()) / 2), size});
        x += size.width() + 2 * padding;
    }
}

} // namespace qh
