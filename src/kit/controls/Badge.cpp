/*
 * Shows a count as white text on a rounded block, ignores the mouse, and paints nothing when there
 * is no text.
 */
#include "kit/controls/Badge.h"

namespace qh {

Badge::Badge(QWidget *parent) : Label(parent) {
    setFont(style::boldFont(12));
    setTextColor(Qt::white);
    setBackgroundColor(style::kDestructive);
    setCornerRadius(kRound);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(5, 2, 5, 2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Badge::setCount(int count) {
    setText(count <= 0 ? QString() : count > 99 ? u"99+"_s : QString::number(count));
}

QSize Badge::sizeHint() const {
    const QSize size = Label::sizeHint();
    // The width is at least the height, so a narrow digit of 16 by 19 takes 19 by 19.
    return size.expandedTo({size.height(), 0});
}

void Badge::paintEvent(QPaintEvent *event) {
    if (!text().isEmpty())
        Label::paintEvent(event);
}

} // namespace qh
