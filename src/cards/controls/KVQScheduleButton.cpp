/*
 * Works out what the schedule button offers for a session, and shows it as a title and colours.
 * scheduleButtonStateForActivity weighs the selected event's settings, the check-in window and the
 * activity's own state; an empty result means there is nothing to offer. setScheduleButtonState
 * stores a state, which applyColors reads again when the theme calls back.
 */
#include "cards/controls/KVQScheduleButton.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "platform/Clock.h"
#include "theme/Theming.h"

namespace qh {
namespace {

constexpr int kCheckInLeadSeconds = 15 * 60;

QString titleFor(ScheduleButtonState state) {
    switch (state) {
    case ScheduleButtonState::Add:
        return QuillhavenStrings::AddToScheduleButtonTitle();
    case ScheduleButtonState::Remove:
        return QuillhavenStrings::RemoveFromScheduleButtonTitle();
    case ScheduleButtonState::CheckIn:
        return QuillhavenStrings::SessionDetailCheckInButtonTitle();
    case ScheduleButtonState::CheckedIn:
        return QuillhavenStrings::CheckedInButtonTitle();
    case ScheduleButtonState::Attended:
        return QuillhavenStrings::IAttendedButtonTitle();
    }
    Q_UNREACHABLE();
}

// Needs a start time, which it does not test; its callers run isCheckInWindowOpen's test first.
QDateTime startInstant(const Activity &activity) {
    return KVQDateHelper::convertToUTCFromLocalDate(*activity.startDatetime, KVQDateHelper::eventTimezone());
}

} // namespace

bool isCheckInWindowOpen(const Activity &activity) {
    // A session at 10:00 opens just after 9:45. Nothing here closes the window again, so it is
    // still open once the session is over.
    return activity.startDatetime && Clock::now() > startInstant(activity).addSecs(-kCheckInLeadSeconds);
}

KVQScheduleButton::KVQScheduleButton(QWidget *parent) : Button(titleFor(ScheduleButtonState::Add), parent) {
    setObjectName(u"cardScheduleButton"_s);
    setFont(style::mediumFont(15));
    setFixedHeight(style::kTouchTarget);
    setCornerRadius(8);
    followTheme(this, [this] { applyColors(); });
}

std::optional<ScheduleButtonState> KVQScheduleButton::scheduleButtonStateForActivity(const Activity &activity) {
    const Event::Ptr event = Event::selectedEvent();
    if (!event)
        return {};

    // Check-in goes before the schedule, so disableAddToSchedule has no effect on these states. A
    // session that is over, not checked in to and outside the event's dates falls through to
    // Remove or Add.
    if (!event->disableCheckins() && isCheckInWindowOpen(activity)) {
        if (activity.isCheckedIn())
            return ScheduleButtonState::CheckedIn;
        if (!activity.isOver())
            return ScheduleButtonState::CheckIn;
        if (event->eventDateRangeTestForUTCDate(startInstant(activity)) == Event::RangePosition::Within)
            return ScheduleButtonState::Attended;
    }
    if (event->disableAddToSchedule())
        return {};
    return activity.hasScheduleItem() ? ScheduleButtonState::Remove : ScheduleButtonState::Add;
}

void KVQScheduleButton::setScheduleButtonState(ScheduleButtonState state) {
    m_state = state;
    setTitle(titleFor(state));
    applyColors();
}

void KVQScheduleButton::applyColors() {
    const QColor accent = themeAccentColor();
    // Attended is offered when there is no check-in yet, so it gets the solid colours of Add and
    // CheckIn.
    const bool isDone = m_state == ScheduleButtonState::Remove || m_state == ScheduleButtonState::CheckedIn;
    setBackgroundColor(isDone ? style::faded(accent, 0.1) : accent);
    setTitleColor(isDone ? accent : QColor(Qt::white));
}

} // namespace qh
