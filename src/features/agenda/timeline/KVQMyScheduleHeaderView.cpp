/*
 * Lays a date pager across the whole bar with an arrow over each end. Both arrows lead to
 * moveByDays(), which works out the neighbouring day, refuses it if it lies outside the event on
 * that side, and otherwise scrolls the pager, selects the day and tells the pager's delegate.
 */
#include "features/agenda/timeline/KVQMyScheduleHeaderView.h"

#include "features/agenda/timeline/KVQDatePager.h"
#include "kit/controls/Button.h"
#include "model/event/Event.h"
#include "theme/images/Images.h"

#include <QPainter>

namespace qh {
namespace {

const QString kArrowImage = u"toolbar/calendar-arrow.png"_s;

/// The arrow turned to point the other way.
Image turnedAround(const Image &image) {
    return Image::drawn(image.size(),
                        [image](QPainter &painter, const QRectF &rect) {
                            // Painter transforms act on the drawing in reverse order: the centre
                            // is moved to the origin, turned there and moved back. In a picture 10
                            // by 10 the point (0, 5) lands on (10, 5).
                            painter.translate(rect.center());
                            painter.rotate(180);
                            painter.translate(-rect.center());
                            image.paint(painter, rect);
                        })
        .asTemplate();
}

Button *arrowButton(const Image &image, const QString &name, QWidget *parent) {
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setImage(image);
    button->setTitleColor(Qt::white);
    // The size is fixed to the picture's, so the layout only has to move the arrows.
    button->setFixedSize(image.size().toSize());
    return button;
}

} // namespace

KVQMyScheduleHeaderView::KVQMyScheduleHeaderView(QWidget *parent) : View(parent) {
    setObjectName(u"my_schedule_header"_s);
    setupLeftRightArrowButtons();
    setBackgroundColor(style::faded(Qt::black, 0.7));
    m_datePager = setupDatePager();
    layoutSubviews();
}

KVQDatePager *KVQMyScheduleHeaderView::setupDatePager() {
    return new KVQDatePager(this);
}

void KVQMyScheduleHeaderView::setupLeftRightArrowButtons() {
    const Image arrow = lf_bundleImageNamed(kArrowImage);
    m_leftButton = arrowButton(turnedAround(arrow), u"my_schedule_previous_day"_s, this);
    m_leftButton->tapped.connect(this, [this] { leftButtonPushed(); });
    m_rightButton = arrowButton(arrow, u"my_schedule_next_day"_s, this);
    m_rightButton->tapped.connect(this, [this] { rightButtonPushed(); });
    layoutSubviews();
}

void KVQMyScheduleHeaderView::layoutSubviews() {
    // In a bar 44 high the middle is 22, so an arrow 20 high starts at 12.
    const int middle = height() / 2;
    m_leftButton->move(0, middle - m_leftButton->height() / 2);
    m_rightButton->move(width() - m_rightButton->width(), middle - m_rightButton->height() / 2);
    // Null in the first call, which setupLeftRightArrowButtons() makes before the pager exists.
    if (m_datePager)
        m_datePager->setGeometry(rect());
    // The pager fills the bar and was made last, so without this it would cover the arrows and
    // take their clicks.
    m_leftButton->raise();
    m_rightButton->raise();
}

void KVQMyScheduleHeaderView::leftButtonPushed() {
    moveByDays(-1, Event::RangePosition::Before);
}

void KVQMyScheduleHeaderView::rightButtonPushed() {
    moveByDays(1, Event::RangePosition::After);
}

// Only the sign of `days` counts; a step is one day. `outside` names the side to refuse, so from a
// day after the event the left arrow still leads back.
void KVQMyScheduleHeaderView::moveByDays(int days, Event::RangePosition outside) {
    const auto event = Event::selectedEvent();
    const QDateTime current = m_datePager->currentlySelectedDate();
    // Without a selected event or a valid current day there is nothing to step from.
    if (!event || !current.isValid())
        return;
    const GregorianCalendar calendar = Event::utcCalendar();
    const QDateTime date = days < 0 ? calendar.dateDayBefore(current) : calendar.dateDayAfter(current);
    // The start of the day is tested, so the time of day carried by the current date does not
    // decide.
    if (event->eventDateRangeTestForLocalDate(calendar.dateStartOfDay(date)) == outside)
        return;
    m_datePager->scrollToTargetDate(date, true);
    m_datePager->setCurrentlySelectedDate(date);
    // Told last, when the pager already holds the new day. A refused step tells nobody.
    if (KVQDatePagerDelegate *delegate = m_datePager->delegate())
        delegate->datePager(*m_datePager, date);
}

} // namespace qh
