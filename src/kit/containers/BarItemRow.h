#pragma once

#include "kit/View.h"
#include "kit/controllers/BarItems.h"

namespace qh {

/// Paints a red count whose upper right corner is at that point.
void drawBadge(QPainter &painter, const QString &value, QPointF topRight);

/// The buttons for some bar items, left to right.
class BarItemRow : public View {
public:
    explicit BarItemRow(QWidget *parent) : View(parent) {}
    ~BarItemRow() override;

    void setItems(const BarButtonItems &items, const QColor &tint);
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    class ItemButton;
    struct Entry {
        BarButtonItemPtr item;
        /// Null for a space.
        QPointer<QWidget> widget;
    };

    void clear();
    void refresh();
    void refreshEntry(Entry &entry);
    void release(Entry &entry);

    QList<Entry> m_entries;
    QColor m_tint;
    Lifetime m_observations;
};

} // namespace qh
