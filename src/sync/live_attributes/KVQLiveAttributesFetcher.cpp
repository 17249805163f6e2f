/*
 * Turns the service's reply about a list of sessions into one item of rating and counts per
 * session. The map is filled with zeros for each oid asked for, and the reply's elements then
 * replace those entries, so the completion finds the full set of sessions. A failed request or a
 * reply that is no array is logged and never reaches the completion.
 */
#include "sync/live_attributes/KVQLiveAttributesFetcher.h"

#include "foundation/OutsideValues.h"
#include "platform/Log.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/http/KVQWebServiceClientHelper.h"

#include <cmath>

namespace qh {

namespace {

/// No session has so many ratings or check-ins.
constexpr qint64 kLargestCount = 1'000'000'000;

// A text is read as a whole number first; what gives no number counts as 0.
qint64 count(const Value &value) {
    return outside::clamped<qint64>(value.isText() ? Value(value.toInteger()) : value, 0, kLargestCount).value_or(0);
}

} // namespace

KVQLiveAttributesItem KVQLiveAttributesItem::itemFromLiveAttributes(const Value &attributes) {
    const Value rating = attributes[u"average_rating"_s];
    return {outside::id(attributes[u"oid"_s]).value_or(QString()),
            outside::real(rating.isText() ? Value(rating.toReal()) : rating).value_or(0),
            count(attributes[u"total_ratings_count"_s]), count(attributes[u"checkin_count"_s])};
}

double KVQLiveAttributesItem::roundedAverageRating() const {
    // Doubling, rounding and halving gives steps of a half: 3.7 becomes 7.4, then 7, then 3.5. In
    // the default rounding mode a tie goes to the even number, so 4.25 becomes 8.5, then 8, then
    // 4.
    return averageRating > 0 ? std::nearbyint(2 * averageRating) / 2 : 0;
}

QString KVQLiveAttributesItem::description() const {
    // The average is cut, not rounded: 4.8 shows as 4.
    return u"average rating: %1, total rating: %2, check-ins: %3"_s.arg(std::trunc(averageRating))
        .arg(totalRatingsCount)
        .arg(checkinCount);
}

void KVQLiveAttributesFetcher::fetchLiveAttributes(const QStringList &activityOids, Owner owner,
                                                   std::function<void(const Items &)> completion) {
    const MaybeText url = KVQWebServiceClientHelper::liveAttributesForActivitiesUrl(activityOids);
    if (!url)
        return;
    KVQBaseHttpClient(QString()).get(*url, {}, guarded(std::move(owner), [=](const HttpReply &reply) {
        if (reply.error || !reply.object.isArray()) {
            logWarn("Could not fetch the live attributes of %d sessions", activityOids.size());
            return;
        }
        Items items;
        for (const QString &oid : activityOids)
            items.insert(oid, {.oid = oid});
        for (const Value &element : reply.object.toArray()) {
            const auto item = KVQLiveAttributesItem::itemFromLiveAttributes(element[u"activity"_s]);
            // An element with an oid that was not asked for, or with none, is dropped.
            if (items.contains(item.oid))
                items.insert(item.oid, item);
        }
        completion(items);
    }));
}

} // namespace qh
