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

/// An upright hairline in a clear strip of 3 by 47.
class KVQVerticalSeparator : public View {
public:
    explicit KVQVerticalSeparator(QWidget *parent = nullptr);

protected:
    void draw(QPainter &painter) override;
};

} // namespace qh
