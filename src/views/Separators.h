#pragma once

#include "kit/View.h"

namespace qh {

/// A hairline in a clear strip 3 high, as wide as it is made.
class KVQHorizontalSeparator : public View {
public:
    explicit KVQHorizontalSeparator(QWidget *parent = nullptr);

    /// Makes the line translucent, for backgrounds that are not white.
    void useAlpha();

protected:
    void draw(QPainter &painter) override;

private:
    QColor m_color;
};

/// An upright dark hairline with a light one beside it, in a clear strip of 3 by 47.
class KVQVerticalSeparator : public View {
public:
    explicit KVQVerticalSeparator(QWidget *parent = nullptr);

    /// The same two lines down the middle of a strip 3 wide, for a view that draws its own separators.
    static void drawLines(QPainter &painter, const QRect &strip);

protected:
    void draw(QPainter &painter) override;
};

} // namespace qh
