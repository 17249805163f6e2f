#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

/// A drum of texts, of which the middle one is chosen. It turns by drag, tap, mouse wheel and the arrow keys.
class Wheel : public View {
public:
    explicit Wheel(const QString &accessibleName);

    /// The user turned it to that index.
    Signal<int> turned;

    const QStringList &items() const { return m_items; }
    void setItems(const QStringList &items);
    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);

protected:
    void draw(QPainter &painter) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int clamped(int index) const;
    void turnTo(int index);

    QStringList m_items;
    int m_index = 0;
    /// How many rows a drag under way has moved it.
    qreal m_draggedRows = 0;
    int m_wheelAngle = 0;
};

} // namespace qh
