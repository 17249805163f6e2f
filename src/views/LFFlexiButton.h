#pragma once

#include "kit/controls/Button.h"

namespace qh {

/// A button whose border colour and font can differ by state, like everything else about it.
class LFFlexiButton : public Button {
public:
    using Button::Button;

    void setBorderColor(const QColor &color, ControlState state = ControlState::Normal);
    void setTitleFont(const QFont &font, ControlState state = ControlState::Normal);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState();

    PerState<QColor> m_borderColors;
    PerState<QFont> m_fonts;
};

} // namespace qh
