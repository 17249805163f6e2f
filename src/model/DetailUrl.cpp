/*
 * Builds the routes that lead to a record's page, inside the app or from outside it. Inside, a
 * location is first looked up in the selected event's database, and the map type found there
 * decides between the plan's route and the plain one; other tables need no look-up.
 */
#include "model/DetailUrl.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/places/Location.h"
#include "platform/Format.h"

namespace qh {
namespace {

// A location that is not found counts as off the plan, so its link falls back to the plain detail
// route.
bool isOnFloorPlan(const QString &locationOid) {
    const auto location = Location::findInDatabaseQueue(currentEventDatabaseQueue(), locationOid);
    return location && location->mapType() == u"IMAGE"_s;
}

} // namespace

MaybeText KVQDetailUrl(const MaybeText &tableName, const MaybeText &oid) {
    if (!lf_hasText(tableName) || !lf_hasText(oid))
        return {};
    if (tableName == Location::tableName() && isOnFloorPlan(*oid))
        return KVQMapLocationOidUrl(*oid);
    return formatText("kv://detail/?tableName=%@&oid=%@", tableName, oid);
}

QString KVQMapLocationOidUrl(const QString &locationOid) {
    return u"kv://detail/?tableName=maps&locationOid="_s + lf_stringByEncodingURLParameter(locationOid);
}

MaybeText KVQDetailUrlExternal(const MaybeText &tableName, const MaybeText &oid) {
    if (!tableName || !oid)
        return {};
    return formatText("%@detail/?tableName=%@&oid=%@&eventOid=%@", lf_coalesceString(appUrlScheme()), tableName, oid,
                      lf_coalesceString(Event::selectedEventOid()));
}

} // namespace qh
