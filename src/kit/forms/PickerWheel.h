#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

/// A column of choices that turns under a marker: by drag, tap, mouse wheel or the arrow keys.
class PickerWheel : public View {
public:
    explicit PickerWheel(const QString &accessibleName, QWidget *parent = nullptr);

    /// The user chose another item; setSelectedIndex() does not count.
    Signal<int> changed;

    void setItems(const QStringList &items);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

protected:
    void draw(QPainter &painter) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int clamped(int index) const;
    void choose(int index);

    QStringList m_items;
    int m_selectedIndex = 0;
    /// How far a drag has turned it from the selected item, in items.
    qreal m_turn = 0;
    int m_wheelAngle = 0;
};

} // namespace qh
