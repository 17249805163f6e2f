/*
 * Shows a number in a label that sizes itself: a change of count or padding resizes it to its
 * sizeHint() at once. Visibility depends on the count, the hide-on-zero setting and whether there
 * is a parent, so a change to any of these goes through updateVisibility().
 */
#include "views/KVQBadgeCountView.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Format.h"
#include "theme/Theming.h"

#include <QEvent>

namespace qh {

namespace {

constexpr int kHighestCount = 99;
constexpr QColor kPlainBackground{177, 177, 177};

} // namespace

KVQBadgeCountView::KVQBadgeCountView(int count, QWidget *parent) : Label(parent) {
    setFont(style::boldFont(style::kBodySize));
    setAlignment(Qt::AlignCenter);
    setCornerRadius(kRound);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPadding(kDefaultPadding);
    setThemed(false);
    setCount(count);
}

void KVQBadgeCountView::setCount(int count) {
    m_count = std::max(0, count);
    // Only the text is capped: 99 reads as it is, 100 reads as 99 with the plus, and count() still
    // returns 100.
    setText(m_count > kHighestCount ? formatText(QuillhavenStrings::CountPlus(), kHighestCount)
                                    : QString::number(m_count));
    resize(sizeHint());
    updateVisibility();
}

void KVQBadgeCountView::setHideOnZero(bool hides) {
    m_hideOnZero = hides;
    updateVisibility();
}

void KVQBadgeCountView::setThemed(bool themed) {
    m_isThemed = themed;
    setBackgroundColor(themed ? themeColor(themeKey::kNavBarText) : kPlainBackground);
    setTextColor(themed ? themeColor(themeKey::kNavBarBackground) : Qt::white);
}

void KVQBadgeCountView::setPadding(const QMargins &padding) {
    setContentsMargins(padding);
    resize(sizeHint());
}

QSize KVQBadgeCountView::sizeHint() const {
    // The text and its padding, and never narrower than tall.
    const QSize size = Label::sizeHint();
    // With round corners, a hint of 14 by 20 becomes a 20 by 20 circle, while 36 by 20 stays a
    // pill.
    return {std::max(size.width(), size.height()), size.height()};
}

bool KVQBadgeCountView::event(QEvent *event) {
    // A badge made without a parent has skipped updateVisibility() so far, so its state is applied
    // once it gets one.
    if (event->type() == QEvent::ParentChange)
        updateVisibility();
    return Label::event(event);
}

void KVQBadgeCountView::updateVisibility() {
    if (parentWidget()) // Without a parent, showing it would open a window.
        setHidden(m_hideOnZero && m_count == 0);
}

} // namespace qh
