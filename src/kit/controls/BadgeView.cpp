/*
 * Shows a count or short text on a rounded block that lets mouse events through, and skips
 * painting altogether while the text is empty.
 */
#include "kit/controls/BadgeView.h"

namespace qh {

BadgeView::BadgeView(QWidget *parent) : Label(parent) {
    setFont(style::boldFont(12));
    setTextColor(Qt::white);
    setBackgroundColor(style::kDestructive);
    setCornerRadius(kRound);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(5, 2, 5, 2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgeView::setCount(int count) {
    setText(count <= 0 ? QString() : count > 99 ? u"99+"_s : QString::number(count));
}

QSize BadgeView::sizeHint() const {
    const QSize size = Label::sizeHint();
    // Keeps the capsule from being narrower than it is tall: 15 by 20 grows to 20 by 20.
    return size.expandedTo({size.height(), 0});
}

void BadgeView::paintEvent(QPaintEvent *event) {
    if (!text().isEmpty())
        Label::paintEvent(event);
}

} // namespace qh
