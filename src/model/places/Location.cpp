#include "model/places/Location.h"

#include "database/DatabaseContexts.h"
#include "model/places/KVQMap.h"

#include <QRegularExpression>

namespace qh {

const EntityClass &Location::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Location>("locations",
                           contactTransforms<Location>() +
                               PropertyTransforms{
                                   text("coordinates", "coordinates", &Location::coordinates),
                                   plain("name", "name", &Location::name),
                                   text("mapOid", "map_oid", &Location::mapOid),
                                   plain("latitude", "latitude", &Location::latitude),
                                   plain("longitude", "longitude", &Location::longitude),
                                   plain("mainSponsor", "main_sponsor", &Location::mainSponsor),
                                   text("locationDescription", "location_description", &Location::locationDescription),
                                   number("isPersisted", "is_persisted", &Location::isPersisted),
                               },
                           {.singularJSONName = "location"});
    return description;
}

QRectF Location::bounds() const {
    static const QRegularExpression rectangle(
        uR"(^\s*\{\s*\{([^,{}]+),([^,{}]+)\}\s*,\s*\{([^,{}]+),([^,{}]+)\}\s*\}\s*$)"_s);
    const QRegularExpressionMatch match = rectangle.match(coordinates.value_or(QString()));
    const auto number = [&](int index) {
        const double value = match.captured(index).toDouble();
        return qIsFinite(value) ? value : 0;
    };
    return {number(1), number(2), number(3), number(4)};
}

MaybeText Location::mapType() const {
    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid);
    return map ? map->mapType : std::nullopt;
}

} // namespace qh
