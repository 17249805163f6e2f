/*
 * Keeps a cell's pressed and selected look, paints its separator, and clears its state between
 * uses. The setters repaint, draw() reads what they stored, and recycle() undoes it before the
 * subclass resets its own part.
 */
#include "kit/scrolling/Cell.h"

#include "kit/controls/Label.h"

#include <QPainter>

namespace qh {

namespace {

// Goes depth first in child order and skips hidden branches whole. A label with text is not
// searched further.
void collectTexts(const QWidget *widget, QStringList &texts) {
    for (const QObject *child : widget->children()) {
        const auto *view = qobject_cast<const QWidget *>(child);
        if (!view || view->isHidden())
            continue;
        if (const auto *label = dynamic_cast<const Label *>(view); label && !label->text().isEmpty())
            texts << label->text().left(Label::kLongestLaidOutText);
        else
            collectTexts(view, texts);
    }
}

} // namespace

void Cell::setHighlighted(bool highlighted) {
    if (std::exchange(m_isHighlighted, highlighted) != highlighted)
        update();
}

void Cell::setSelected(bool selected) {
    if (std::exchange(m_isSelected, selected) != selected)
        update();
}

void Cell::setHighlightColor(const QColor &color) {
    m_highlightColor = color.isValid() ? color : style::kClear;
    update();
}

void Cell::setSeparatorInset(std::optional<int> inset) {
    m_separatorInset = inset;
    update();
}

void Cell::draw(QPainter &painter) {
    if (m_isHighlighted || m_isSelected)
        paintBackground(painter, m_highlightColor);
    if (m_separator.color.alpha() > 0) {
        // The cell's own inset wins over the table's, even when it is 0; a full-width separator
        // ignores both.
        const int inset = m_separator.isFullWidth ? 0 : m_separatorInset.value_or(m_separator.inset);
        style::drawHairline(painter, rect().adjusted(inset, 0, 0, 0), Qt::BottomEdge, m_separator.color);
    }
}

void Cell::recycle() {
    // Callbacks of the former use go first, so that the resets below cannot reach them. The
    // subclass comes last and finds both flags cleared.
    m_use.reset();
    if (m_isHighlighted)
        setHighlighted(false);
    if (m_isSelected)
        setSelected(false);
    prepareForReuse();
}

void Cell::describe() {
    QStringList texts;
    collectTexts(this, texts);
    setSpokenText(texts.join(u", "_s));
}

} // namespace qh
