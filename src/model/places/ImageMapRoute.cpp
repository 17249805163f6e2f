#include "model/places/ImageMapRoute.h"

#include "database/DatabaseContexts.h"
#include "model/places/KVQMap.h"
#include "model/places/Location.h"

namespace qh {

bool isImageMapDetailUrl(const Url &url) {
    const Value::Object query = url.queryParameters().value_or(Value::Object());
    if (url.host() != u"detail"_s || query[u"tableName"_s] != Location::tableName())
        return false;
    const Location::Ptr location = Location::findInDatabaseQueue(currentEventDatabaseQueue(), query[u"oid"_s].asText());
    return location && location->mapType() == kMapTypeImage;
}

} // namespace qh
