#pragma once

#include "foundation/KVQStack.h"
#include "kit/scrolling/TableView.h"

#include <QHash>

#include <functional>

namespace qh {

class KVQMyScheduleCardStackView;
class KVQMyScheduleCardView;
class KVQMyScheduleTableView;

/// A kind of card: the plain card of a session or the taller one of a personal item or appointment.
struct KVQMyScheduleCardClass {
    QString name;
    QSize defaultSize;
    std::function<KVQMyScheduleCardView *()> make;
};

/// The class description of a card type, made once.
template <class Card>
const KVQMyScheduleCardClass &cardClassOf() {
    static const KVQMyScheduleCardClass description{QString::fromLatin1(typeid(Card).name()), Card::defaultSize(),
                                                    [] { return new Card; }};
    return description;
}

struct KVQMyScheduleTableViewDelegate : TableViewDelegate {
    virtual void scheduleTableViewDidSwipeLeft(KVQMyScheduleTableView &) {}
    virtual void scheduleTableViewDidSwipeRight(KVQMyScheduleTableView &) {}
};

struct KVQMyScheduleTableViewDataSource : TableViewDataSource {
    /// The row to show at the top when the day comes on screen.
    virtual IndexPath initialIndexPathInScheduleTableView(KVQMyScheduleTableView &) { return {0, 0}; }
};

/// Where quarter-hour rows hand back their card stacks and cards, and where the timeline takes them from. Without
/// one, what is handed back is deleted and nothing waits.
struct KVQMyScheduleCellReuseDelegate : Delegate {
    virtual void pushCardViewForReuse(KVQMyScheduleCardView *card);
    /// Null when no card of that class is waiting.
    virtual KVQMyScheduleCardView *dequeueCardViewWithClass(const KVQMyScheduleCardClass &) { return nullptr; }
    virtual void pushCardStackForReuse(KVQMyScheduleCardStackView *stack);
    virtual KVQMyScheduleCardStackView *dequeueCardStackView() { return nullptr; }
};

/// The day timeline: hour sections of quarter-hour rows. A horizontal swipe asks for the next or the previous day,
/// and the card stacks and cards of rows that scroll away wait in bounded pools to be used again.
class KVQMyScheduleTableView : public TableView, public KVQMyScheduleCellReuseDelegate {
public:
    static constexpr int kCardStackPoolDepth = 8;
    static constexpr int kCardViewPoolDepth = 16;
    static constexpr int kSeparatorPoolDepth = 8;

    explicit KVQMyScheduleTableView(QWidget *parent = nullptr);
    ~KVQMyScheduleTableView() override;

    void handleLeftSwipe();
    void handleRightSwipe();
    /// Brings the data source's initial row to the top, if the table has that row.
    void scrollToInitialTime();

    void pushCardViewForReuse(KVQMyScheduleCardView *card) override;
    KVQMyScheduleCardView *dequeueCardViewWithClass(const KVQMyScheduleCardClass &cardClass) override;
    void pushCardStackForReuse(KVQMyScheduleCardStackView *stack) override;
    KVQMyScheduleCardStackView *dequeueCardStackView() override;
    void pushHorizontalSeparatorForReuse(QWidget *separator);
    QWidget *dequeueSeparatorForReuse();

private:
    /// Takes a view out of sight into the pool, or deletes it when the pool is full.
    void park(QWidget *view, bool isKept);
    /// Hands a pooled view to its taker.
    template <class ViewType>
    ViewType *unpark(std::optional<QPointer<ViewType>> view);

    /// Owns the views that wait in the pools; it is never shown.
    QWidget *m_poolHolder;
    KVQStack<QPointer<KVQMyScheduleCardStackView>> m_cardStackReuseStack{kCardStackPoolDepth};
    QHash<QString, std::shared_ptr<KVQStack<QPointer<KVQMyScheduleCardView>>>> m_cardViewReuseMap;
    KVQStack<QPointer<QWidget>> m_separatorReuseStack{kSeparatorPoolDepth};
};

} // namespace qh
