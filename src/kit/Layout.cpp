/*
 * Builds Qt layouts from nested rows and columns, and lays children over a parent. A Stack is a
 * handle on one QBoxLayout: its copies share that layout, so the chained setters change it in
 * place, and it has no owner until into() or add() hands it to a widget or another stack. pin()
 * chooses between two ways of placing a child: OverlayLayout where the parent has no other layout,
 * Floating where it has. Both align through alignWithin(), but only the overlay's children count
 * towards the parent's size hint. The fitting functions refresh nested layouts before they
 * measure.
 */
#include "kit/Layout.h"

#include "kit/View.h"

#include <QBoxLayout>
#include <QEvent>

namespace qh {

namespace {

int heightOf(const QLayoutItem &item, int width) {
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

// Narrows the frame to the item's preferred size along the axes that the alignment names, and
// leaves the others whole. An item larger than the frame has no slack and gets the whole frame.
void alignWithin(QLayoutItem &item, QRect frame, Qt::Alignment alignment) {
    if (alignment & Qt::AlignHorizontal_Mask) {
        const int slack = std::max(0, frame.width() - item.sizeHint().width());
        // With an item 40 wide in a frame of 100, the slack is 60: left is 0, 60 or, centred, 30,
        // and the right edge moves in by the rest.
        const int left = alignment & Qt::AlignLeft ? 0 : alignment & Qt::AlignRight ? slack : slack / 2;
        frame.adjust(left, 0, left - slack, 0);
    }
    if (alignment & Qt::AlignVertical_Mask) {
        // Comes after the width is settled, since wrapped text needs more height in a narrower
        // frame.
        const int slack = std::max(0, frame.height() - heightOf(item, frame.width()));
        const int top = alignment & Qt::AlignTop ? 0 : alignment & Qt::AlignBottom ? slack : slack / 2;
        frame.adjust(0, top, 0, top - slack);
    }
    item.setGeometry(frame);
}

/// Keeps a child in place over a parent whose own layout is a row or a column.
class Floating : public QObject {
public:
    Floating(QWidget *parent, QWidget *child, Qt::Alignment alignment, const QMargins &margins)
        : QObject(child), m_host(parent), m_child(child), m_alignment(alignment), m_margins(margins) {
        // A widget that was never shown counts as hidden too, so the attribute tells a deliberate
        // hide apart. It is read first because setParent() hides the child.
        const bool isMeantHidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        child->setParent(parent);
        child->setHidden(isMeantHidden);
        child->raise();
        parent->installEventFilter(this);
        child->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        // The child's own resizes are left out, since place() causes them. Its showing counts
        // because a hidden widget takes no geometry from a QWidgetItem.
        if (type == QEvent::LayoutRequest || type == (watched == m_child ? QEvent::ShowToParent : QEvent::Resize))
            place();
        return false;
    }

private:
    void place() {
        QWidgetItem item(m_child);
        if (m_child->parentWidget() == m_host)
            alignWithin(item, m_host->rect() - m_margins, m_alignment);
    }

    QWidget *m_host;
    QWidget *m_child;
    Qt::Alignment m_alignment;
    QMargins m_margins;
};

/// Lays each child out over the whole parent, independently of the others.
class OverlayLayout : public QLayout {
public:
    explicit OverlayLayout(QWidget *parent) : QLayout(parent) { setContentsMargins({}); }
    ~OverlayLayout() override {
        for (const Entry &entry : m_entries)
            delete entry.item;
    }

    void place(QWidget *child, Qt::Alignment alignment, const QMargins &margins) {
        // addWidget() calls addItem(), so the new entry is the last one.
        addWidget(child);
        m_entries.last().alignment = alignment;
        m_entries.last().margins = margins;
        child->raise();
    }

    void addItem(QLayoutItem *item) override { m_entries.append({item, {}, {}}); }
    int count() const override { return int(m_entries.size()); }
    // Past the end this is null, which is how Qt's loops over a layout stop.
    QLayoutItem *itemAt(int index) const override { return m_entries.value(index).item; }
    QLayoutItem *takeAt(int index) override { return itemAt(index) ? m_entries.takeAt(index).item : nullptr; }
    QSize sizeHint() const override { return largest(&QLayoutItem::sizeHint); }
    QSize minimumSize() const override { return largest(&QLayoutItem::minimumSize); }

    Qt::Orientations expandingDirections() const override {
        Qt::Orientations directions;
        for (const Entry &entry : m_entries)
            directions |= entry.item->expandingDirections();
        return directions;
    }

    bool hasHeightForWidth() const override {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [](const Entry &entry) { return entry.item->hasHeightForWidth(); });
    }

    int heightForWidth(int width) const override {
        int height = 0;
        for (const auto &[item, alignment, margins] : m_entries) {
            if (!item->isEmpty()) {
                // At a width of 200 with 10 on either side, the item is measured at 180. The
                // results are not added up, as the children lie over one another.
                const int inner = heightOf(*item, width - margins.left() - margins.right());
                height = std::max(height, inner + margins.top() + margins.bottom());
            }
        }
        return height;
    }

    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        for (const auto &[item, alignment, margins] : m_entries)
            alignWithin(*item, rect - margins, alignment);
    }

private:
    struct Entry {
        QLayoutItem *item = nullptr;
        Qt::Alignment alignment;
        QMargins margins;
    };

    QSize largest(QSize (QLayoutItem::*measure)() const) const {
        QSize size(0, 0);
        for (const Entry &entry : m_entries) {
            if (!entry.item->isEmpty())
                size = size.expandedTo((entry.item->*measure)().grownBy(entry.margins));
        }
        return size;
    }

    QList<Entry> m_entries;
};

/// Qt refreshes nested layouts one level per turn of the event loop, and not at all while they are hidden.
void refreshLayouts(QWidget *widget) {
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            refreshLayouts(static_cast<QWidget *>(child));
    }
    // The children come first, because this layout's hint is worked out from theirs.
    if (widget->layout())
        widget->layout()->activate();
}

} // namespace

StackItem::StackItem(const Stack &stack) : layout(stack.layout()) {}

Stack::Stack(Qt::Orientation orientation, std::initializer_list<StackItem> items)
    : m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) {
    m_layout->setSpacing(0);
    m_layout->setContentsMargins({});
    for (const StackItem &item : items)
        add(item);
}

Stack Stack::spacing(int spacing) const {
    m_layout->setSpacing(spacing);
    return *this;
}

Stack Stack::margins(const QMargins &margins) const {
    m_layout->setContentsMargins(margins);
    return *this;
}

// The first part that is set decides. An entry with a null widget falls through to its stretch or
// space, and adds nothing when it has neither.
void Stack::add(const StackItem &item) const {
    if (item.widget) {
        m_layout->addWidget(item.widget, item.stretch, item.alignment);
    } else if (item.layout) {
        m_layout->addLayout(item.layout, item.stretch);
        item.layout->setAlignment(item.alignment);
    } else if (item.stretch > 0) {
        m_layout->addStretch(item.stretch);
    } else if (item.space > 0) {
        m_layout->addSpacing(item.space);
    }
}

QBoxLayout *Stack::into(QWidget *widget) const {
    Q_ASSERT_X(!widget->layout(), "Stack::into", "the widget has a layout already");
    widget->setLayout(m_layout);
    return m_layout;
}

QWidget *Stack::toWidget() const {
    auto *view = new View;
    into(view);
    return view;
}

Stack row(std::initializer_list<StackItem> items) {
    return {Qt::Horizontal, items};
}

Stack column(std::initializer_list<StackItem> items) {
    return {Qt::Vertical, items};
}

StackItem space(int size) {
    StackItem item;
    item.space = size;
    return item;
}

StackItem stretch(int weight) {
    return grow({}, weight);
}

StackItem grow(StackItem item, int weight) {
    item.stretch = weight;
    return item;
}

StackItem aligned(StackItem item, Qt::Alignment alignment) {
    item.alignment = alignment;
    return item;
}

StackItem centered(StackItem item) {
    return aligned(item, Qt::AlignCenter);
}

void fill(QWidget *parent, QWidget *child, const QMargins &margins) {
    pin(parent, child, {}, margins);
}

void pin(QWidget *parent, QWidget *child, Qt::Alignment alignment, const QMargins &margins) {
    // The overlay becomes the parent's layout, so a stack meant for the same parent must go in
    // first: into() asserts that there is no layout yet.
    if (!parent->layout())
        new OverlayLayout(parent);
    if (auto *overlay = dynamic_cast<OverlayLayout *>(parent->layout()))
        overlay->place(child, alignment, margins);
    else
        new Floating(parent, child, alignment, margins);
}

int fittingHeight(QWidget *widget, int width) {
    refreshLayouts(widget);
    // Negative means that the widget has no height for this width, and its size hint is used.
    int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    if (height < 0)
        height = widget->sizeHint().height();
    // A minimum that a layout imposed was worked out for another width.
    const bool isMinimumOwn = !widget->layout() || !widget->isWindow();
    // A window's layout sets the window's own minimum, so that one is dropped. Otherwise a height
    // of 30 with a minimum of 44 gives 44.
    return std::clamp(height, isMinimumOwn ? widget->minimumHeight() : 0, widget->maximumHeight());
}

QSize fittingSize(QWidget *widget) {
    refreshLayouts(widget);
    // The maximum is applied last and wins over the minimum.
    return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

} // namespace qh
