#pragma once

#include <QMargins>

#include <initializer_list>

class QBoxLayout;
class QLayout;
class QWidget;

/// \file
/// Qt layouts, written the way they look. Spacing and margins are zero unless given.
///
///     row({avatar, grow(column({title, subtitle}).spacing(2)), aligned(star, Qt::AlignTop)})
///         .spacing(12).margins(16, 10).into(this);

namespace qh {

class Stack;

/// An entry of a row or column: a widget (skipped when null), a nested stack, or space.
struct StackItem {
    StackItem() = default;
    StackItem(QWidget *widget) : widget(widget) {}
    StackItem(const Stack &stack);

    QWidget *widget = nullptr;
    QLayout *layout = nullptr;
    int space = 0;
    int stretch = 0;
    Qt::Alignment alignment;
};

/// A row or column being built. It must end up in a widget or in another stack.
class [[nodiscard]] Stack {
public:
    Stack(Qt::Orientation orientation, std::initializer_list<StackItem> items);

    Stack spacing(int spacing) const;
    Stack margins(int all) const { return margins(all, all); }
    Stack margins(int horizontal, int vertical) const { return margins({horizontal, vertical, horizontal, vertical}); }
    Stack margins(const QMargins &margins) const;
    void add(const StackItem &item) const;

    /// Becomes the layout of a widget that has none.
    QBoxLayout *into(QWidget *widget) const;
    /// Wraps it in a new clear view.
    QWidget *toWidget() const;
    QBoxLayout *layout() const { return m_layout; }

private:
    QBoxLayout *m_layout;
};

Stack row(std::initializer_list<StackItem> items = {});
Stack column(std::initializer_list<StackItem> items = {});

/// A fixed gap.
StackItem space(int size);
/// A gap that takes up the room left over.
StackItem stretch(int weight = 1);
/// Makes an entry take up the room left over.
StackItem grow(StackItem item, int weight = 1);
/// Keeps an entry at its natural size across the stack, instead of filling it.
StackItem aligned(StackItem item, Qt::Alignment alignment);
StackItem centered(StackItem item);

/// Makes a child cover its parent. Children placed by fill() and pin() lie over one another, the latest on top.
void fill(QWidget *parent, QWidget *child, const QMargins &margins = {});
/// Holds a child at its natural size against edges or the centre. It fills an axis that the alignment leaves out.
void pin(QWidget *parent, QWidget *child, Qt::Alignment alignment, const QMargins &margins = {});

/// The height that a widget needs at a width.
int fittingHeight(QWidget *widget, int width);
/// The size that a widget would like, within its minimum and maximum.
QSize fittingSize(QWidget *widget);

} // namespace qh
