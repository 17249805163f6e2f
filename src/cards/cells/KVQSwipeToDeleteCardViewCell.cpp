#include "cards/cells/KVQSwipeToDeleteCardViewCell.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/gestures/Gesture.h"
#include "views/KVQRectangleButton.h"

#include <QEvent>
#include <QLayout>

namespace qh {
namespace {

constexpr qreal kUncoveredCardLeft = -80;
constexpr Seconds kSlideDuration{0.3};
/// A pan moves the card once it has gone this far, this fast, in points and points a second.
constexpr qreal kPanThreshold = 10;
constexpr qreal kDefaultButtonOffsetFromCard = -12;
constexpr int kButtonRaise = 12;

} // namespace

KVQSwipeToDeleteCardViewCell::KVQSwipeToDeleteCardViewCell(QWidget *parent)
    : KVQCardViewCell(parent), m_deleteButton(new KVQRectangleButton(KVQRectangleButton::Style::Tertiary,
                                                                     QuillhavenStrings::DeleteButtonTitle(), {60, 30})),
      m_pan(new PanGesture(this, Qt::Horizontal)) {
    m_deleteButton->setParent(this);
    m_deleteButton->lower();
    m_deleteButton->tapped.connect(this, [this] { deletePressed(); });
    m_pan->moved.connect(this, [this] { handlePan(); });
}

QRect KVQSwipeToDeleteCardViewCell::coveredCardFrame() const {
    return rect().marginsRemoved(layout()->contentsMargins());
}

void KVQSwipeToDeleteCardViewCell::setDeleteText(const QString &text) {
    m_deleteButton->setTitle(text.isEmpty() ? QuillhavenStrings::DeleteButtonTitle() : text);
}

// Only a move that is both far and fast enough counts, so that a slow drag changes nothing however far it goes.
void KVQSwipeToDeleteCardViewCell::handlePan() {
    const QPointF translation = m_pan->translation();
    const QPointF velocity = m_pan->velocity();
    if (velocity.x() < -kPanThreshold && translation.x() < -kPanThreshold)
        revealDeleteButton();
    else if (velocity.x() > kPanThreshold && translation.x() > kPanThreshold)
        concealDeleteButton();
}

void KVQSwipeToDeleteCardViewCell::revealDeleteButton() {
    auto *delegate = m_swipeToDeleteDelegate.get();
    if (!delegate || !delegate->shouldRevealDeleteViewForCell(*this))
        return;
    m_isInDeleteConfirmState = true;
    delegate->cellDidUpdateDeleteConfirmState(*this);
    if (!m_slide.isRunning())
        slideCardTo(kUncoveredCardLeft, {});
}

void KVQSwipeToDeleteCardViewCell::concealDeleteButton() {
    if (m_slide.isRunning())
        return;
    auto *delegate = m_swipeToDeleteDelegate.get();
    const qreal covered =
        delegate ? delegate->xOffsetFromScreenLeft().value_or(xOffsetFromScreenLeft()) : xOffsetFromScreenLeft();
    slideCardTo(covered, [this] {
        if (auto *delegate = m_swipeToDeleteDelegate.get())
            delegate->cellDidClearDeleteConfirmState(*this);
        m_isInDeleteConfirmState = false;
    });
}

void KVQSwipeToDeleteCardViewCell::deletePressed() {
    auto *delegate = m_swipeToDeleteDelegate.get();
    if (!m_isInDeleteConfirmState || m_slide.isRunning() || !delegate)
        return;
    delegate->cellDidClearDeleteConfirmState(*this);
    delegate->cellExecuteDeleteAction(*this);
}

void KVQSwipeToDeleteCardViewCell::slideCardTo(qreal left, Job completion) {
    // The covered place is the layout's own, whatever the delegate calls it.
    const qreal target = left == kUncoveredCardLeft ? left - coveredCardFrame().left() : left - xOffsetFromScreenLeft();
    m_slide.start(
        kSlideDuration,
        [this, from = m_shift, target](qreal progress) { placeCard(from + (target - from) * progress); },
        std::move(completion));
}

// The card keeps the size that the layout gives it, and is moved aside from where the layout puts it.
void KVQSwipeToDeleteCardViewCell::placeCard(qreal shift) {
    m_shift = shift;
    layout()->setGeometry(rect());
    cardContentView()->move(coveredCardFrame().left() + qRound(shift), cardContentView()->y());
}

// The layout has placed the card where it rests by then, and it is moved aside again.
bool KVQSwipeToDeleteCardViewCell::event(QEvent *event) {
    const bool isHandled = KVQCardViewCell::event(event);
    if (event->type() == QEvent::LayoutRequest && m_shift != 0)
        placeCard(m_shift);
    return isHandled;
}

void KVQSwipeToDeleteCardViewCell::resizeEvent(QResizeEvent *event) {
    KVQCardViewCell::resizeEvent(event);
    if (m_shift != 0)
        placeCard(m_shift);
    placeDeleteButton();
}

// Behind the covered card, its right edge the delegate's distance inside the card's and its middle a little above the
// card's.
void KVQSwipeToDeleteCardViewCell::placeDeleteButton() {
    auto *delegate = m_swipeToDeleteDelegate.get();
    const qreal offset = delegate ? delegate->deleteButtonXOffsetFromCard().value_or(kDefaultButtonOffsetFromCard)
                                  : kDefaultButtonOffsetFromCard;
    const QRect card = coveredCardFrame();
    QRect button({}, m_deleteButton->size());
    button.moveRight(card.right() - qRound(offset));
    button.moveCenter({button.center().x(), card.center().y() - kButtonRaise});
    m_deleteButton->setGeometry(button);
    m_deleteButton->lower();
}

void KVQSwipeToDeleteCardViewCell::prepareForReuse() {
    KVQCardViewCell::prepareForReuse();
    m_slide.stop();
    placeCard(0);
    m_isInDeleteConfirmState = false;
}

} // namespace qh
