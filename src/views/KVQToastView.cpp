/*
 * Shows a short message over a view and removes it again. The constructor does all the work: it
 * deletes an earlier toast in the same view, covers the view, announces the text, fades in and
 * starts the timer that leads to the fade out and deletion. The caller keeps no pointer.
 */
#include "views/KVQToastView.h"

#include "kit/Cover.h"
#include "kit/controls/Label.h"

#include <QAccessible>

namespace qh {

namespace {

constexpr int kMaxWidth = 360;
constexpr int kClearance = 24;

Seconds timeToRead(const QString &text) {
    // 20 characters would give 1.2 s and get 2 s, 50 give 3 s, and 100 would give 6 s and get 5 s.
    return std::clamp(Seconds(0.06) * text.size(), Seconds(2), Seconds(5));
}

} // namespace

void KVQToastView::toastWithText(const QString &text, QWidget *view, int yOffset) {
    if (view)
        new KVQToastView({text, {}}, view, yOffset);
}

void KVQToastView::toastWithLocalizationAndAccessibility(const LFLocalizationAndAccessibility &text, QWidget *view) {
    if (view)
        new KVQToastView(text, view, 0);
}

KVQToastView::KVQToastView(const LFLocalizationAndAccessibility &text, QWidget *view, int yOffset)
    : m_label(new Label(text.localizedString.value_or(QString()), style::mediumFont(15), Qt::white, 0)),
      m_yOffset(yOffset) {
    // Deleting a child changes the view's own list, so the loop runs over a copy. For siblings of
    // other types the cast gives null, and deleting null does nothing. This toast has no parent
    // yet, so it does not meet itself here.
    for (QObject *sibling : QObjectList(view->children()))
        delete dynamic_cast<KVQToastView *>(sibling);

    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setParent(this);
    m_label->setObjectName(text.accessibilityIdentifier.value_or(u"toast_view"_s));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setContentsMargins(20, 13, 20, 13);
    m_label->setBackgroundColor(style::faded(style::kText, 0.92));
    m_label->setCornerRadius(14);
    cover(view, this);
    raise();

    QAccessibleEvent announcement(m_label, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);

    m_fade.start(kFadeDuration, [this](qreal progress) { setAlpha(m_label, progress); });
    // The timer starts together with the fade in, so the time to read includes it.
    m_timer.start(timeToRead(m_label->text()), [this] {
        m_fade.start(
            kFadeDuration, [this](qreal progress) { setAlpha(m_label, 1 - progress); },
            [this] {
                hide();
                deleteLater();
            });
    });
}

void KVQToastView::layoutSubviews() {
    // A label that wants 500 gets 360 in a view 1000 wide, but 300 - 2 * 24 = 252 in one 300 wide.
    // The height then follows from that width, as the text may wrap.
    const int width = std::min({m_label->sizeHint().width(), kMaxWidth, this->width() - 2 * kClearance});
    QRect frame(0, 0, width, m_label->heightForWidth(width));
    frame.moveCenter(rect().center() + QPoint(0, m_yOffset));
    m_label->setGeometry(frame);
}

} // namespace qh
