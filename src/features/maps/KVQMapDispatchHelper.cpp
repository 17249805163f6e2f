/*
 * Turns the oid of a map or place, or the event's list of maps, into the controller of the screen
 * to open. The two routes by oid look the object up in the current event's database, then ask
 * whether the user's groups have access, and only after that return null for an object that was
 * not found. The route by place ends in the route by map, so the map's own access is checked as
 * well.
 */
#include "features/maps/KVQMapDispatchHelper.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "features/maps/KVQGeoMapController.h"
#include "features/maps/KVQImageMapController.h"
#include "kit/Layout.h"
#include "model/event/Event.h"
#include "model/places/KVQMap.h"
#include "platform/Log.h"
#include "views/LFContentRestrictedView.h"

namespace qh {
namespace {

// A map without a type matches no type.
bool isOfType(const KVQMap &map, const QString &type) {
    return map.mapType && map.mapType->compare(type, Qt::CaseInsensitive) == 0;
}

} // namespace

QWidget *KVQNoContentViewController::loadView() {
    auto *view = new View(Qt::white);
    fill(view, new LFContentRestrictedView);
    return view;
}

KVQMapDispatchHelper &KVQMapDispatchHelper::shared() {
    static KVQMapDispatchHelper helper;
    return helper;
}

ViewControllerPtr KVQMapDispatchHelper::controllerForMapWithOid(const MaybeText &mapOid) const {
    logDebug("Dispatching map %@", mapOid);
    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid);
    // Access comes before existence.
    if (!KVQGroupAccessHelper::hasAccessForEvent(Event::selectedEventOid(), KVQMap::tableName(), mapOid))
        return std::make_shared<KVQNoContentViewController>();
    if (!map)
        return nullptr;
    if (isOfType(*map, kMapTypeGeo))
        return KVQGeoMapController::geoMapControllerForMapOid(mapOid);
    if (isOfType(*map, kMapTypeImage))
        return KVQImageMapController::imageMapControllerForOid(mapOid);
    return nullptr;
}

ViewControllerPtr KVQMapDispatchHelper::controllerForLocationWithOid(const MaybeText &locationOid) const {
    logDebug("Dispatching by location: %@", locationOid);
    const Location::Ptr location = Location::findInDatabaseQueue(currentEventDatabaseQueue(), locationOid);
    const MaybeText table = location ? std::optional(Location::tableName()) : std::nullopt;
    // A place that was not found enters the access check with an empty table name and oid, so the
    // check decides between the no-content screen and null.
    if (!KVQGroupAccessHelper::hasAccessForEvent(Event::selectedEventOid(), table.value_or(QString()),
                                                 location ? location->oid.value_or(QString()) : QString()))
        return std::make_shared<KVQNoContentViewController>();
    if (!location)
        return nullptr;
    const ViewControllerPtr controller = controllerForMapWithOid(location->mapOid);
    // The cast yields null for a null controller and for the no-content screen, which are then
    // returned without a place to zoom to.
    if (auto *map = dynamic_cast<KVQMapController *>(controller.get()))
        map->locationToZoomToOnMapViewLoad = location;
    return controller;
}

ViewControllerPtr KVQMapDispatchHelper::controllerForFirstGeoMap() const {
    for (const KVQMap::Ptr &map : KVQMap::allAccessibleObjectsInDatabaseQueue(currentEventDatabaseQueue())) {
        if (isOfType(*map, kMapTypeGeo))
            return KVQGeoMapController::geoMapControllerForMapOid(map->oid);
    }
    return nullptr;
}

} // namespace qh
