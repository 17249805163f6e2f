#include "features/schedule/days/DaySelector.h"

#include "kit/controls/Button.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

#include <QPainter>

namespace qh {
namespace {

/// The narrowest a day runs; wider strips give each day more room.
constexpr int kMinimumCellWidth = 96;
constexpr int kHeight = 72;
constexpr int kCircleSize = 32;

/// A weekday over its number in a circle, or the name of a bucket.
class KVQScheduleDaySelectorCell : public Button {
public:
    KVQScheduleDaySelectorCell(const KVQDayFilterViewModel &day, QWidget *parent) : Button(parent), m_day(day) {
        setAccessibleName(day.displayText());
        followTheme(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isSelected()) {
            painter.fillRect(rect(), style::kBackground);
            painter.fillRect(0, height() - 3, width(), 3, themeAccentColor());
        }
        if (isDown())
            painter.fillRect(rect(), style::kHighlight);
        if (style::showsFocus(this))
            style::drawFocusRing(painter, rect().adjusted(2, 2, -2, -2), 6);

        painter.setPen(isSelected() ? lf_darkGrayColor() : lf_mediumDarkGrayColor());
        painter.setFont(style::mediumFont(13));
        if (m_day.isBucket()) {
            painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignCenter | Qt::TextWordWrap, m_day.displayText());
        } else {
            painter.drawText(QRect(0, 8, width(), 18), Qt::AlignCenter, m_day.dayWord());
            drawNumber(painter);
        }
    }

private:
    void drawNumber(QPainter &painter) const {
        const QRect circle((width() - kCircleSize) / 2, 29, kCircleSize, kCircleSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isSelected()      ? themeColor(themeKey::kNavBarBackground, Qt::white)
                         : m_day.isToday() ? style::kBackground
                                           : style::kClear);
        painter.drawEllipse(circle);
        painter.setPen(isSelected() ? themeColor(themeKey::kNavBarText, Qt::black) : lf_mediumDarkGrayColor());
        painter.setFont(style::boldFont(16));
        painter.drawText(circle, Qt::AlignCenter, m_day.dayNumber());
    }

    const KVQDayFilterViewModel m_day;
};

} // namespace

DaySelector::DaySelector() : ScrollView(Qt::Horizontal) {
    setFixedHeight(kHeight);
    setBackgroundColor(lf_lightGrayColor());
    setDeceleratesFast(true);
    setShowsScrollIndicator(false);
    didEndDecelerating.connect(this, [this] { selectCenteredDay(); });
    didEndDragging.connect(this, [this](bool willDecelerate) {
        if (!willDecelerate)
            selectCenteredDay();
    });
}

void DaySelector::setDays(const DayFilters &days) {
    if (days == m_days)
        return;
    m_days = days;
    m_selectedIndex = -1;
    qDeleteAll(std::exchange(m_cells, {}));
    for (const KVQDayFilterViewModel &day : days) {
        auto *cell = new KVQScheduleDaySelectorCell(day, contentView());
        cell->tapped.connect(this, [this, date = day.date] { didSelectDate.notify(date); });
        cell->show();
        m_cells.append(cell);
    }
    layoutSubviews();
}

void DaySelector::setSelectedDay(const std::optional<KVQDayFilterViewModel> &day) {
    const bool hadSelection = m_selectedIndex >= 0;
    m_selectedIndex = day ? int(m_days.indexOf(*day)) : -1;
    for (int index = 0; index < m_cells.size(); ++index)
        m_cells[index]->setSelected(index == m_selectedIndex);
    setContentOffset(offsetCentering(m_selectedIndex), hadSelection);
}

// The strip shows a whole, odd number of days, so that the one in the middle has as many whole days on either side
// and none is cut at an edge. It shows no more than the days could fill with the first or the last in the middle.
int DaySelector::cellWidth() const {
    int across = std::max(1, width() / kMinimumCellWidth);
    if (across % 2 == 0)
        --across;
    across = std::max(1, std::min(across, 2 * int(m_cells.size()) - 1));
    return std::max(kMinimumCellWidth, width() / across);
}

QPoint DaySelector::offsetCentering(int index) const {
    return {index * cellWidth(), 0};
}

// The margins let the first and the last day reach the middle.
void DaySelector::layoutSubviews() {
    const int cell = cellWidth();
    const int margin = std::max(0, (width() - cell) / 2);
    for (int index = 0; index < m_cells.size(); ++index)
        m_cells[index]->setGeometry({offsetCentering(index) + QPoint(margin, 0), QSize(cell, kHeight)});
    const QSize size(width() + int(m_cells.size() - 1) * cell, kHeight);
    const bool isResized = size != contentSize();
    if (isResized)
        setContentSize(size);
    ScrollView::layoutSubviews();
    if (isResized)
        setContentOffset(offsetCentering(m_selectedIndex));
}

QPoint DaySelector::restingOffset(QPoint proposed, QPointF) {
    return offsetCentering(indexAtOffset(proposed));
}

int DaySelector::indexAtOffset(QPoint offset) const {
    return std::max(0, std::min(qRound(qreal(offset.x()) / cellWidth()), int(m_days.size()) - 1));
}

void DaySelector::selectCenteredDay() {
    if (!m_days.isEmpty())
        didSelectDate.notify(m_days[indexAtOffset(contentOffset())].date);
}

} // namespace qh
