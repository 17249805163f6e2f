#pragma once

#include "features/agenda/KVQMyScheduleItem.h"
#include "kit/View.h"
#include "kit/scrolling/Delegate.h"

namespace qh {

class KVQMyScheduleCardView;
class Label;

struct KVQMyScheduleCardViewDelegate : Delegate {
    virtual void cardViewWasTapped(KVQMyScheduleCardView &) {}
};

/// The card of one item on the day timeline: its title, its time range and its location, on white. It keeps its
/// colours whatever the theme does.
class KVQMyScheduleCardView : public View {
public:
    KVQMyScheduleCardView();

    static QSize defaultSize() { return {260, 80}; }
    /// The default size of the card's own class.
    virtual QSize cardDefaultSize() const { return defaultSize(); }

    Label *titleLabel() const { return m_titleLabel; }
    Label *startEndTimeLabel() const { return m_startEndTimeLabel; }
    Label *locationLabel() const { return m_locationLabel; }

    KVQMyScheduleCardViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(KVQMyScheduleCardViewDelegate *delegate) { m_delegate = delegate; }
    /// What the card shows; its stack sorts by it.
    const std::optional<KVQMyScheduleItem> &scheduleItem() const { return m_scheduleItem; }
    void setScheduleItem(std::optional<KVQMyScheduleItem> item) { m_scheduleItem = std::move(item); }

    void tapped();
    /// Empties the texts, the item and the delegate.
    virtual void prepareForReuse();

protected:
    /// For a card class with another size.
    explicit KVQMyScheduleCardView(QSize size);

    /// The height of one line of text.
    int lineHeight() const { return m_lineHeight; }
    void layoutSubviews() override;

private:
    void configureCard();
    void setupLabels();

    Label *m_titleLabel = nullptr;
    Label *m_startEndTimeLabel = nullptr;
    Label *m_locationLabel = nullptr;
    int m_lineHeight = 0;
    DelegateRef<KVQMyScheduleCardViewDelegate> m_delegate;
    std::optional<KVQMyScheduleItem> m_scheduleItem;
};

} // namespace qh
