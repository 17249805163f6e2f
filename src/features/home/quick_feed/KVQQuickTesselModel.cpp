/*
 * Chooses the one thing to say about the selected event and pushes it to the delegate as a state
 * with texts. A refresh tries the cases by rank: a day or more still to wait, an event that is
 * over, a recent unread announcement, then the sessions. The timer repeats this, and notices about
 * a finished sync, a changed read count or an updated user repeat it in between.
 */
#include "features/home/quick_feed/KVQQuickTesselModel.h"

#include "features/home/LaunchItems.h"
#include "features/home/quick_feed/KVQEventTesselQueryHelper.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/DetailUrl.h"
#include "model/content/Notification.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"

namespace qh {
namespace {

using namespace QuillhavenStrings;

constexpr Seconds kCountdownInterval{10};
constexpr Seconds kFeedInterval{60};
/// How long an unread announcement outranks the sessions.
constexpr int kAnnouncementSeconds = 15 * 60;

const QString kScheduleUrl = u"kv://activities"_s;

QString dayAndTimeOf(const Activity &session) {
    const QDateTime start = session.startDatetime.value_or(QDateTime());
    return formatText(QuickTesselDateAtTime(),
                      KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::Weekday, start),
                      KVQActivityDateHelper::timeStringFromDate(start));
}

// Needs at least one result, which showSessions sees to by returning early on an empty list. With
// three results it names the time of the first and counts 2 others.
QString subTextOf(const QList<KVQEventTesselResult> &results) {
    const KVQEventTesselResult &first = results.first();
    if (first.timeRange == KVQEventTesselResult::TimeRange::JustStarted)
        return ActivityFeedHappeningNow();
    const int others = static_cast<int>(results.size()) - 1;
    if (others == 0)
        return dayAndTimeOf(*first.activity);
    return formatText(QuickTesselAndCountOnDate(), others, others == 1 ? QuickTesselOther() : QuickTesselOthers(),
                      dayAndTimeOf(*first.activity));
}

} // namespace

KVQQuickTesselModel::KVQQuickTesselModel(KVQQuickTesselModelDelegate *delegate) {
    m_delegate = delegate;
    notifications().observe({kKVQDownSyncSuceeded, kKVQNotificationDidChangeNotificationReadCount,
                             kKVQUserHTTPClientUserUpdatedNotification},
                            this, [this](const Notice &) {
                                // After stopQuickTessel the timer is idle, and a notice must not
                                // wake the delegate again.
                                if (m_timer.isActive())
                                    refresh();
                            });
    startQuickTessel();
}

void KVQQuickTesselModel::startQuickTessel() {
    refresh();
    // The refresh comes first because it sets the state that picks the interval: 10 seconds during
    // a countdown, 60 otherwise. Each firing chooses anew.
    m_timer.start(m_state == QuickTesselState::Countdown ? kCountdownInterval : kFeedInterval,
                  [this] { startQuickTessel(); });
}

void KVQQuickTesselModel::refresh() {
    const Event::Ptr event = Event::selectedEvent();
    if (!event)
        return;
    if (const auto wait = KVQDateHelper::daysUntilEventStartDate(); wait && wait->day >= 1) {
        transitionTo(QuickTesselState::Countdown);
        m_delegate->updateCountdownWithDateComponents(*wait);
    } else if (event->isOver()) {
        transitionTo(QuickTesselState::EventEnded);
    } else if (!showRecentAnnouncement()) {
        showSessions(KVQEventTesselQueryHelper::resultItems());
    }
}

void KVQQuickTesselModel::transitionTo(QuickTesselState state, MaybeText url) {
    // Replaced even when the state stays the same, since one LiveFeed session may give way to
    // another with its own url.
    m_url = std::move(url);
    if (state == m_state)
        return;
    // Told before m_state changes, so state() still answers with the old state inside this call.
    m_delegate->willTransitionToState(state);
    m_state = state;
}

bool KVQQuickTesselModel::showRecentAnnouncement() {
    const QDateTime now = Clock::now();
    const auto latest = Notification::notificationsBetween(now.addSecs(-kAnnouncementSeconds), now).value(0);
    if (!latest || latest->notificationState != kNotificationStateUnread)
        return false;
    transitionTo(QuickTesselState::LiveFeed, KVURLEventTessel + u"?fragment="_s + kEventTesselFragmentNotifications);
    m_delegate->updateWithTitle(ActivityFeedImportantUpdate(), latest->message.value_or(QString()).simplified());
    return true;
}

void KVQQuickTesselModel::showSessions(const QList<KVQEventTesselResult> &results) {
    if (results.isEmpty()) {
        transitionTo(QuickTesselState::NoActivities);
        return;
    }
    const Activity &first = *results.first().activity;
    const bool isAlone = results.size() == 1;
    // The title names the first session unless several have just started. Three results whose
    // first is yet to come still show that first name, and the line below counts the other two.
    const bool isNamed = isAlone || results.first().timeRange != KVQEventTesselResult::TimeRange::JustStarted;
    transitionTo(QuickTesselState::LiveFeed, isAlone ? KVQDetailUrl(Activity::tableName(), first.oid) : kScheduleUrl);
    m_delegate->updateWithTitle(isNamed ? first.name.value_or(ActivityFeedUpcoming()) : ActivityFeedMultipleEvents(),
                                subTextOf(results));
}

} // namespace qh
