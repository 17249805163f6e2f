/*
 * Keeps a border colour and a font for each state of a button. The setters record a value and
 * apply it at once, and paintEvent applies the current state's values before the button is
 * painted.
 */
#include "views/LFFlexiButton.h"

namespace qh {

void LFFlexiButton::setBorderColor(const QColor &color, ControlState state) {
    // Only the first call stores the present colour, which gives the button something to return to
    // from other states.
    m_borderColors.try_emplace(ControlState::Normal, borderColor());
    m_borderColors[state] = color;
    applyState();
}

void LFFlexiButton::setTitleFont(const QFont &font, ControlState state) {
    m_fonts.try_emplace(ControlState::Normal, this->font());
    m_fonts[state] = font;
    applyState();
}

void LFFlexiButton::paintEvent(QPaintEvent *event) {
    applyState(); // A repaint is the one thing that every change of state leads to.
    Button::paintEvent(event);
}

void LFFlexiButton::applyState() {
    // This also runs during painting, so only a real difference is set. A border of width 0
    // becomes 1, or its colour would not show.
    if (const QColor color = current(m_borderColors, borderColor()); color != borderColor())
        setBorder(color, std::max(1.0, borderWidth()));
    if (const QFont wanted = current(m_fonts, font()); wanted != font())
        setFont(wanted);
}

} // namespace qh
