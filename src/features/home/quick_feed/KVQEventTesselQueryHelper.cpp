#include "features/home/quick_feed/KVQEventTesselQueryHelper.h"

#include "database/DatabaseContexts.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "platform/Clock.h"

namespace qh {
namespace {

constexpr int kJustStartedSeconds = 15 * 60;

/// A session hidden from the user's groups is left out of every range, as it is from the lists, so that the strip
/// neither names it nor passes over the next one that the user may see.
const QString kExcludeRoles = u" AND oid NOT IN (SELECT entity_record_oid FROM v_exclusions_by_user_role"
                              " WHERE entity_table_name = 'activities')"_s;

QString storedTimeOf(const QDateTime &instant) {
    return KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::Database, KVQDateHelper::convertToLocal(instant));
}

QString nextMidnight() {
    return storedTimeOf(KVQDateHelper::midnightNextDayFromDate(Clock::now()));
}

Activity::List activitiesWhere(const QString &condition, const Value::Object &parameters) {
    return Activity::findObjectsInDatabaseQueue(currentEventDatabaseQueue(),
                                                condition + kExcludeRoles + u" ORDER BY start_datetime"_s, parameters);
}

Activity::List earliestActivitiesWhere(const QString &condition, const Value::Object &parameters) {
    return activitiesWhere(
        u"start_datetime = (SELECT MIN(start_datetime) FROM activities WHERE %1)"_s.arg(condition + kExcludeRoles),
        parameters);
}

} // namespace

QList<KVQEventTesselResult> KVQEventTesselQueryHelper::resultItems() {
    using enum KVQEventTesselResult::TimeRange;
    QList<KVQEventTesselResult> results;
    for (const auto &[query, range] : {std::pair{&activitiesStartingLessThanFifteenMinutesAgo, JustStarted},
                                       std::pair{&activitiesStartingSimulataneouslyFromNowToMidnight, LaterToday},
                                       std::pair{&activitiesStartingSimultaneouslyFromTomorrowOn, FromTomorrowOn}}) {
        for (const Activity::Ptr &activity : query())
            results.append({activity, range});
        if (!results.isEmpty())
            break;
    }
    return results;
}

Activity::List KVQEventTesselQueryHelper::activitiesStartingLessThanFifteenMinutesAgo() {
    const QDateTime now = Clock::now();
    return activitiesWhere(u"start_datetime BETWEEN :first AND :last"_s,
                           {{"first", storedTimeOf(now.addSecs(-kJustStartedSeconds))}, {"last", storedTimeOf(now)}});
}

Activity::List KVQEventTesselQueryHelper::activitiesStartingSimulataneouslyFromNowToMidnight() {
    return earliestActivitiesWhere(u"start_datetime BETWEEN :first AND :last"_s,
                                   {{"first", storedTimeOf(Clock::now())}, {"last", nextMidnight()}});
}

Activity::List KVQEventTesselQueryHelper::activitiesStartingSimultaneouslyFromTomorrowOn() {
    return earliestActivitiesWhere(u"start_datetime >= :first"_s, {{"first", nextMidnight()}});
}

} // namespace qh
