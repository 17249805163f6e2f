#pragma once

#include "features/schedule/days/KVQDayFilterViewModel.h"
#include "kit/scrolling/ScrollView.h"

namespace qh {

class Button;

/// The strip of days above a schedule. It keeps the selected day in its middle, and a drag selects the day that comes
/// to rest there.
class DaySelector : public ScrollView {
public:
    DaySelector();

    void setDays(const DayFilters &days);
    void setSelectedDay(const std::optional<KVQDayFilterViewModel> &day);

    /// The user has chosen a day.
    Signal<QDate> didSelectDate;

    /// Where a drag let go at this speed comes to rest: with a day in the middle.
    QPoint restingOffset(QPoint proposed, QPointF velocity) override;
    /// The width of each day.
    int cellWidth() const;

protected:
    void layoutSubviews() override;

private:
    QPoint offsetCentering(int index) const;
    int indexAtOffset(QPoint offset) const;
    void selectCenteredDay();

    DayFilters m_days;
    QList<Button *> m_cells;
    int m_selectedIndex = -1;
};

} // namespace qh
