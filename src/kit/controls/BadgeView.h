#pragma once

#include "kit/controls/Label.h"

namespace qh {

/// A count or a short text on a coloured capsule. Without one it is neither seen nor takes room.
class BadgeView : public Label {
public:
    explicit BadgeView(QWidget *parent = nullptr);

    /// Nothing for zero or less, and "99+" from a hundred on.
    void setCount(int count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qh
