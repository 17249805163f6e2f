#pragma once

#include "kit/controls/Button.h"

namespace qh {

/// A block button of a fixed size, in the event's look.
class KVQRectangleButton : public Button {
public:
    enum class Style { Primary, Secondary, Tertiary };

    KVQRectangleButton(Style style, const QString &text, QSize size = {248, 46});

private:
    void applyTheme(Style style);
    /// The theme's picture of the key if it has one, and else the colour.
    void setBackground(const QString &imageKey, const QColor &color);
};

} // namespace qh
