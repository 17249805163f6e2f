/*
 * Runs the day timeline's list: it passes horizontal swipes to the delegate, scrolls to the data
 * source's initial row, and recycles card stacks, cards and separators. A view handed back goes
 * through park(), which keeps it under a hidden holder or deletes it, and a dequeue call takes it
 * out again through unpark(). Delegate and data source are found by dynamic_cast, so ones without
 * the schedule interfaces are simply ignored.
 */
#include "features/agenda/timeline/KVQMyScheduleTableView.h"

#include "features/agenda/timeline/KVQMyScheduleCardStackView.h"
#include "features/agenda/timeline/KVQMyScheduleCardView.h"
#include "kit/gestures/Gesture.h"

namespace qh {

// This base version has no pool, so a returned card is only deleted. The deletion is deferred to
// the event loop, which lets the caller finish with the card first.
void KVQMyScheduleCellReuseDelegate::pushCardViewForReuse(KVQMyScheduleCardView *card) {
    if (card)
        card->deleteLater();
}

void KVQMyScheduleCellReuseDelegate::pushCardStackForReuse(KVQMyScheduleCardStackView *stack) {
    if (stack)
        stack->deleteLater();
}

KVQMyScheduleTableView::KVQMyScheduleTableView(QWidget *parent)
    : TableView(Style::Grouped, parent), m_poolHolder(new QWidget(this)) {
    setObjectName(u"my_schedule_list_view"_s);
    m_poolHolder->hide();
    setBackgroundColor(style::kClear);
    setShowsScrollIndicator(false);
    setAllowsSelection(false);
    setSeparatorColor(style::kClear);
    onSwipe(this, SwipeDirection::Left, [this] { handleLeftSwipe(); });
    onSwipe(this, SwipeDirection::Right, [this] { handleRightSwipe(); });
}

KVQMyScheduleTableView::~KVQMyScheduleTableView() = default;

void KVQMyScheduleTableView::handleLeftSwipe() {
    if (auto *scheduleDelegate = dynamic_cast<KVQMyScheduleTableViewDelegate *>(delegate()))
        scheduleDelegate->scheduleTableViewDidSwipeLeft(*this);
}

void KVQMyScheduleTableView::handleRightSwipe() {
    if (auto *scheduleDelegate = dynamic_cast<KVQMyScheduleTableViewDelegate *>(delegate()))
        scheduleDelegate->scheduleTableViewDidSwipeRight(*this);
}

void KVQMyScheduleTableView::scrollToInitialTime() {
    auto *source = dynamic_cast<KVQMyScheduleTableViewDataSource *>(dataSource());
    if (!source)
        return;
    if (const IndexPath initial = source->initialIndexPathInScheduleTableView(*this); isValidIndexPath(initial))
        scrollToItem(initial, ScrollPosition::Start, false);
}

// isKept is the result of the pool's push(), which the callers evaluate first, so a view moves to
// the holder only when the pool has taken it.
void KVQMyScheduleTableView::park(QWidget *view, bool isKept) {
    if (!isKept) {
        view->hide();
        view->deleteLater();
        return;
    }
    // The new parent takes the view out of its old row, so it isn't destroyed along with that row.
    view->hide();
    view->setParent(m_poolHolder);
}

template <class ViewType>
ViewType *KVQMyScheduleTableView::unpark(std::optional<QPointer<ViewType>> view) {
    // A view may have gone with its parent while it waited; then the pool has nothing to give.
    if (!view || !*view)
        return nullptr;
    // It stays with the hidden holder until its taker gives it a parent of its own and shows it.
    return view->data();
}

void KVQMyScheduleTableView::pushCardViewForReuse(KVQMyScheduleCardView *card) {
    if (!card)
        return;
    // The key comes from the card's dynamic type, and cardClassOf() builds its names from the same
    // typeid. Both sides must keep to it, or a pushed card is never found again.
    const QString key = QString::fromLatin1(typeid(*card).name());
    auto &pool = m_cardViewReuseMap[key];
    if (!pool)
        pool = std::make_shared<KVQStack<QPointer<KVQMyScheduleCardView>>>(kCardViewPoolDepth);
    park(card, pool->push(card));
}

KVQMyScheduleCardView *KVQMyScheduleTableView::dequeueCardViewWithClass(const KVQMyScheduleCardClass &cardClass) {
    // For a class that was never pushed, value() returns a null pointer and adds no entry to the
    // map.
    const auto pool = m_cardViewReuseMap.value(cardClass.name);
    return pool ? unpark(pool->pop()) : nullptr;
}

void KVQMyScheduleTableView::pushCardStackForReuse(KVQMyScheduleCardStackView *stack) {
    if (stack)
        park(stack, m_cardStackReuseStack.push(stack));
}

KVQMyScheduleCardStackView *KVQMyScheduleTableView::dequeueCardStackView() {
    return unpark(m_cardStackReuseStack.pop());
}

void KVQMyScheduleTableView::pushHorizontalSeparatorForReuse(QWidget *separator) {
    if (separator)
        park(separator, m_separatorReuseStack.push(separator));
}

QWidget *KVQMyScheduleTableView::dequeueSeparatorForReuse() {
    return unpark(m_separatorReuseStack.pop());
}

} // namespace qh
