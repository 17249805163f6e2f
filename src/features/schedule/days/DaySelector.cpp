/*
 * Shows the event's days as a strip that scrolls sideways and comes to rest with a day in the
 * middle. Taps and finished scrolls only report a date through didSelectDate; the highlight moves
 * when setSelectedDay is called, which also scrolls that day to the middle. Call setDays first, as
 * it drops the selection and setSelectedDay looks its day up in that list. m_days and m_cells run
 * in parallel, and a day's offset is its index times cellWidth(), a rule shared by layout,
 * snapping and the lookup from offset to day.
 */
#include "features/schedule/days/DaySelector.h"

#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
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

constexpr Seconds kSelectionDuration{0.3};

/// What an entry looks like, selected or not.
struct Look {
    // The order matters: looks are built from bare lists of four colours, so swapping two fields
    // would still compile and paint the wrong parts.
    QColor background, circle, text, number;

    Look mixedWith(const Look &other, qreal fraction) const {
        return {style::mixed(background, other.background, fraction), style::mixed(circle, other.circle, fraction),
                style::mixed(text, other.text, fraction), style::mixed(number, other.number, fraction)};
    }
};

/// An entry of the strip. It changes to and from the selected look in a short fade.
class KVQScheduleDaySelectorCell : public Button {
public:
    // While this constructor runs, a virtual call reaches the empty applyLook below, not the
    // subclass's. That is why each subclass applies its look once more at the end of its own
    // constructor, when its labels exist.
    KVQScheduleDaySelectorCell(const KVQDayFilterViewModel &day, QWidget *parent) : Button(parent), m_day(day) {
        setAccessibleName(day.displayText());
        followTheme(this, [this] { refreshLook(); });
    }

    const KVQDayFilterViewModel &viewModel() const { return m_day; }
    bool isCurrentDayFilter() const { return isSelected(); }

    void setCurrentDayFilter(bool isCurrent, bool animated) {
        // A repeated call does nothing once the entry is at rest, but during a fade it starts
        // again from the present shade, so a call without animation can cut a running fade short.
        if (isCurrent == isSelected() && !m_fade.isRunning())
            return;
        setSelected(isCurrent);
        m_fade.start(durationIf(animated, kSelectionDuration), [this, from = m_selectedness, isCurrent](qreal step) {
            // Starts from the shade reached so far, so a reversed fade does not jump: turned back
            // at 0.4, it stands at 0.4 + (0 - 0.4) * 0.5 = 0.2 halfway.
            m_selectedness = from + ((isCurrent ? 1 : 0) - from) * step;
            refreshLook();
        });
    }

protected:
    // Worked out afresh from the theme on each call and not stored, so a theme change needs only
    // refreshLook. Today's number has a circle even when not selected; a bucket has none to show.
    Look look() const {
        const Look other{lf_lightGrayColor(), m_day.isToday() && !m_day.isBucket() ? style::kBackground : style::kClear,
                         lf_mediumGrayColor(), lf_mediumGrayColor()};
        const Look current{style::kBackground, themeColor(themeKey::kNavBarBackground, Qt::white), lf_darkGrayColor(),
                           themeColor(themeKey::kNavBarText, Qt::black)};
        return other.mixedWith(current, m_selectedness);
    }
    virtual void applyLook(const Look &) {}

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pressed entry shows the strip behind it.
        if (!isDown())
            painter.fillRect(rect(), look().background);
        if (style::showsFocus(this))
            style::drawFocusRing(painter, rect().adjusted(2, 2, -2, -2), 6);
    }

private:
    // Both steps are needed: the labels take their colours from applyLook, while the background
    // and the circle change only with a repaint.
    void refreshLook() {
        applyLook(look());
        update();
    }

    const KVQDayFilterViewModel m_day;
    qreal m_selectedness = 0;
    Animation m_fade;
};

Label *cellLabel(const QString &text, const QFont &font, const QString &identifier, int lines, QWidget *parent) {
    auto *label = new Label(text, font, lf_mediumGrayColor(), lines);
    label->setParent(parent);
    label->setObjectName(identifier);
    label->setAlignment(Qt::AlignCenter);
    // The labels lie over the button, so without this a press on the text would go to the label
    // and not to the entry.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

/// An event day: its weekday over its number, which sits in a circle.
class KVQScheduleDaySelectorViewCell : public KVQScheduleDaySelectorCell {
public:
    KVQScheduleDaySelectorViewCell(const KVQDayFilterViewModel &day, QWidget *parent)
        : KVQScheduleDaySelectorCell(day, parent),
          m_dayWordLabel(cellLabel(day.dayWord(), style::mediumFont(13), u"date_slider_day_word_label"_s, 1, this)),
          m_dayNumberLabel(
              cellLabel(day.dayNumber(), style::boldFont(16), u"date_slider_day_number_label"_s, 1, this)) {
        setObjectName(u"KVQScheduleDaySelectorViewCell"_s);
        applyLook(look());
    }

protected:
    void applyLook(const Look &look) override {
        m_circle = look.circle;
        m_dayWordLabel->setTextColor(look.text);
        m_dayNumberLabel->setTextColor(look.number);
    }
    void resizeEvent(QResizeEvent *) override {
        m_dayWordLabel->setGeometry(0, 8, width(), 18);
        m_dayNumberLabel->setGeometry(circle());
    }
    void paintEvent(QPaintEvent *event) override {
        // The base fills the whole entry, so it must paint before the circle. The number needs no
        // care, as Qt paints child widgets over their parent.
        KVQScheduleDaySelectorCell::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_circle);
        painter.drawEllipse(circle());
    }

private:
    // In an entry 96 wide the circle runs from 32 to 64 across and from 29 to 61 down, within the
    // height of 72. The number label takes the same rectangle, which keeps the two centred on each
    // other.
    QRect circle() const { return {(width() - kCircleSize) / 2, 29, kCircleSize, kCircleSize}; }

    Label *m_dayWordLabel;
    Label *m_dayNumberLabel;
    QColor m_circle;
};

/// The days before or after the event, named.
class KVQScheduleBucketDaySelectorViewCell : public KVQScheduleDaySelectorCell {
public:
    KVQScheduleBucketDaySelectorViewCell(const KVQDayFilterViewModel &day, QWidget *parent)
        : KVQScheduleDaySelectorCell(day, parent),
          m_bucketLabel(cellLabel(day.displayText(), style::mediumFont(13), {}, 0, this)) {
        setObjectName(u"KVQScheduleBucketDaySelectorViewCell"_s);
        applyLook(look());
    }

protected:
    void applyLook(const Look &look) override { m_bucketLabel->setTextColor(look.text); }
    void resizeEvent(QResizeEvent *) override { m_bucketLabel->setGeometry(rect().adjusted(10, 0, -10, 0)); }

private:
    Label *m_bucketLabel;
};

} // namespace

DaySelector::DaySelector() : ScrollView(Qt::Horizontal) {
    setFixedHeight(kHeight);
    setBackgroundColor(lf_lightGrayColor());
    setDeceleratesFast(true);
    setShowsScrollIndicator(false);
    // A scroll ends in one of two ways. A drag let go with speed is reported once it has slowed to
    // rest, one without speed right away, so the date is not sent while the strip still moves.
    didEndDecelerating.connect(this, [this] { selectCenteredDay(); });
    didEndDragging.connect(this, [this](bool willDecelerate) {
        if (!willDecelerate)
            selectCenteredDay();
    });
}

void DaySelector::setDays(const DayFilters &days) {
    // An equal list keeps the cells, the selection and the scroll position.
    if (days == m_days)
        return;
    m_days = days;
    m_selectedIndex = -1;
    // The list is emptied before the cells are deleted, so it never holds a pointer to a deleted
    // cell.
    qDeleteAll(std::exchange(m_cells, {}));
    for (const KVQDayFilterViewModel &day : days) {
        KVQScheduleDaySelectorCell *cell = day.isBucket()
                                               ? static_cast<KVQScheduleDaySelectorCell *>(
                                                     new KVQScheduleBucketDaySelectorViewCell(day, contentView()))
                                               : new KVQScheduleDaySelectorViewCell(day, contentView());
        cell->tapped.connect(this, [this, date = day.date] { didSelectDate.notify(date); });
        cell->show();
        m_cells.append(cell);
    }
    layoutSubviews();
}

void DaySelector::setSelectedDay(const std::optional<KVQDayFilterViewModel> &day) {
    const bool hadSelection = m_selectedIndex >= 0;
    // No day, and a day that is not in the list, both give -1, which leaves no cell marked. The
    // first selection after setDays appears at once; later ones fade and scroll.
    m_selectedIndex = day ? int(m_days.indexOf(*day)) : -1;
    for (int index = 0; index < m_cells.size(); ++index)
        static_cast<KVQScheduleDaySelectorCell *>(m_cells[index])
            ->setCurrentDayFilter(index == m_selectedIndex, hadSelection);
    setContentOffset(offsetCentering(m_selectedIndex), hadSelection);
}

// The strip shows a whole, odd number of days, so that the one in the middle has as many whole days on either side
// and none is cut at an edge. It shows no more than the days could fill with the first or the last in the middle.
int DaySelector::cellWidth() const {
    int across = std::max(1, width() / kMinimumCellWidth);
    if (across % 2 == 0)
        --across;
    // Five days in a strip 1024 wide: 10 would fit, 9 is the odd number below, and the cap is 2 *
    // 5 - 1 = 9, so each gets 113. Three days cap it at 5, with 204 each. With no cells the cap is
    // -1, and the outer max keeps the divisor at 1.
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
    // Makes the furthest scroll equal to the last day's offset: five days of 125 in a strip of 375
    // give 375 + 4 * 125 = 875, which leaves 500, or 4 * 125, to scroll.
    const QSize size(width() + int(m_cells.size() - 1) * cell, kHeight);
    const bool isResized = size != contentSize();
    if (isResized)
        setContentSize(size);
    ScrollView::layoutSubviews();
    // At a new cell width the old offset would point at another day. Done only on a change of
    // size, so that an ordinary layout pass does not pull the strip back while the user scrolls.
    if (isResized)
        setContentOffset(offsetCentering(m_selectedIndex));
}

// A drag toward later days comes to rest with the last day in sight in the middle, one toward earlier days with the
// first, and one let go without speed with the day nearest the middle.
QPoint DaySelector::restingOffset(QPoint, QPointF velocity) {
    // In the content's coordinates, like the cells' geometry. With cells of 125 in a strip of 375
    // at offset 130, days 0 to 3 are in sight: a drag to later days rests at 375, one to earlier
    // days at 0, and one without speed at 125, for day 1.
    const QRect visible(contentOffset(), size());
    QList<const Button *> candidates;
    for (const Button *cell : std::as_const(m_cells)) {
        if (cell->geometry().intersects(visible))
            candidates.append(cell);
    }
    if (candidates.isEmpty())
        return contentOffset();
    std::ranges::sort(candidates, {}, [](const Button *cell) { return cell->geometry().center().x(); });
    const Button *target = velocity.x() > 0 ? candidates.last()
                           : velocity.x() < 0
                               ? candidates.first()
                               : *std::ranges::min_element(candidates, {}, [&](const Button *cell) {
                                     return std::abs(cell->geometry().center().x() - visible.center().x());
                                 });
    return offsetCentering(int(m_cells.indexOf(target)));
}

int DaySelector::indexAtOffset(QPoint offset) const {
    // Rounds to the nearest day and holds the ends, so an overscroll to -60 still gives the first
    // day. An empty list gives 0 too, which is no valid index, so callers must check for that
    // first.
    return std::max(0, std::min(qRound(qreal(offset.x()) / cellWidth()), int(m_days.size()) - 1));
}

void DaySelector::selectCenteredDay() {
    // Reports the day even if it is already the selected one.
    if (!m_days.isEmpty())
        didSelectDate.notify(m_days[indexAtOffset(contentOffset())].date);
}

} // namespace qh
