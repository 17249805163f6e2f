#include "sync/live_attributes/KVQLiveAttributesFetcher.h"

#include "platform/Log.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/http/KVQWebServiceClientHelper.h"

#include <cmath>

namespace qh {

KVQLiveAttributesItem KVQLiveAttributesItem::itemFromLiveAttributes(const Value &attributes) {
    return {attributes[u"oid"_s].asText().value_or(QString()), attributes[u"average_rating"_s].toReal(),
            attributes[u"total_ratings_count"_s].toInteger(), attributes[u"checkin_count"_s].toInteger()};
}

double KVQLiveAttributesItem::roundedAverageRating() const {
    return averageRating > 0 ? std::nearbyint(2 * averageRating) / 2 : 0;
}

QString KVQLiveAttributesItem::description() const {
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
            if (items.contains(item.oid))
                items.insert(item.oid, item);
        }
        completion(items);
    }));
}

} // namespace qh
