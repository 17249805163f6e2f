/*
 * Stacks a picture, a text and buttons in one column and takes its size from measuring that
 * column. A host fills the panel first and then calls `placeIn`, which asks `sizeThatFits`.
 * Changing the message, buttons or insets does not move the panel by itself, so the host places it
 * again afterwards.
 */
#include "navigation/screens/KVQMessageOverlay.h"

#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"

#include <QBoxLayout>

namespace qh {

namespace {

/// The platform's standard size for a button's title, in its plain face.
constexpr int kButtonFontSize = 18;

} // namespace

KVQMessageOverlay::KVQMessageOverlay(QWidget *parent)
    : View(style::faded(Qt::black, 0.5), parent), m_imageView(new ImageView),
      m_label(new Label({}, style::boldFont(13.5), Qt::white, 0)) {
    setCornerRadius(8);
    m_imageView->setTintColor(Qt::white);
    m_label->setAlignment(Qt::AlignCenter);

    // The picture and the buttons keep their places in the column while empty, so that a lone message has as much
    // room above it as below.
    auto *buttons = new QWidget;
    m_buttonColumn = column().spacing(10).into(buttons);
    column({centered(m_imageView), m_label, buttons}).spacing(8).margins(10).into(this);
}

Button *KVQMessageOverlay::overlayButtonWithTitle(const QString &title) {
    auto *button = new Button(title);
    button->setFont(style::font(kButtonFontSize));
    button->setCornerRadius(4);
    button->setContentsMargins(30, 6, 30, 6);
    button->setTitleColor(Qt::white);
    button->setTitleColor(style::faded(Qt::white, 0.7), ControlState::Highlighted);
    button->setBackgroundColor(style::faded(Qt::black, 0.45), ControlState::Normal);
    button->setBackgroundColor(style::faded(Qt::black, 0.7), ControlState::Highlighted);
    return button;
}

QString KVQMessageOverlay::message() const {
    return m_label->text();
}

void KVQMessageOverlay::setMessage(const QString &message) {
    m_label->setText(message);
}

void KVQMessageOverlay::setButtons(const QList<Button *> &buttons) {
    // The new list is stored before the loop runs, so `contains` asks about the new buttons. Going
    // from {A, B} to {B, C}, A is hidden and deleted, while B merely leaves the column and is
    // added again below, which puts the column in the new order.
    for (Button *former : std::exchange(m_buttons, buttons)) {
        m_buttonColumn->removeWidget(former);
        if (!m_buttons.contains(former)) {
            former->hide();
            former->deleteLater(); // Its own action may be the caller.
        }
    }
    for (Button *button : std::as_const(m_buttons))
        m_buttonColumn->addWidget(button, 0, Qt::AlignHCenter);
}

void KVQMessageOverlay::setContentInsets(const QMargins &insets) {
    layout()->setContentsMargins(insets);
}

QSize KVQMessageOverlay::sizeThatFits(QSize size) {
    const int naturalWidth = fittingSize(this).width();
    // The text wraps, so the height is only meaningful for a given width and is measured second.
    const QSize natural(naturalWidth, fittingHeight(this, naturalWidth));
    // `boundedTo` takes the lesser of each side. A natural 400 by 60 in a room of 300 by 200
    // becomes 300 by 60, which differs, so the panel takes the full 300 and its height is measured
    // anew. That height is not capped by the room.
    if (natural.boundedTo(size) == natural)
        return natural;
    return {size.width(), fittingHeight(this, size.width())};
}

void KVQMessageOverlay::placeIn(const QRect &host) {
    const QRect room = host - overlayViewMarginInsets();
    const QSize size = sizeThatFits(room.size());
    // For a host of 320 by 480 at the origin, the room starts at (10, 50) and is 300 wide; a panel
    // 200 wide then has its left edge at 10 + (300 - 200) / 2 = 60.
    setGeometry({QPoint(room.left() + (room.width() - size.width()) / 2, room.top()), size});
}

void KVQMessageOverlay::remove(QPointer<KVQMessageOverlay> &shown) {
    // The host's pointer is emptied first, so a second call does nothing and a new panel can be
    // stored at once. Deletion waits for the event loop because one of the panel's own buttons may
    // be the caller.
    if (KVQMessageOverlay *overlay = std::exchange(shown, nullptr)) {
        overlay->hide();
        overlay->deleteLater();
    }
}

} // namespace qh
