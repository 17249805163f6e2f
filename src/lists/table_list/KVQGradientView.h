#pragma once

#include "kit/View.h"

namespace qh {

/// Fades from one colour to another, once it has both. A background colour takes the gradient's place.
class KVQGradientView : public View {
public:
    /// From the base colour's edge to the other's.
    enum class Direction { Up, Down, Left, Right };

    explicit KVQGradientView(QWidget *parent = nullptr) : View(parent) {}
    /// Without a second colour it is of the first throughout.
    KVQGradientView(const QColor &baseColor, const std::optional<QColor> &toColor, Direction direction);

    const std::optional<QColor> &baseColor() const { return m_baseColor; }
    void setBaseColor(const std::optional<QColor> &color);
    const std::optional<QColor> &toColor() const { return m_toColor; }
    void setToColor(const std::optional<QColor> &color);
    void setDirection(Direction direction);
    /// A solid colour replaces the gradient: both its colours are cleared.
    void setBackgroundColor(const QColor &color);

protected:
    void draw(QPainter &painter) override;

private:
    std::optional<QColor> m_baseColor;
    std::optional<QColor> m_toColor;
    Direction m_direction = Direction::Up;
};

} // namespace qh
