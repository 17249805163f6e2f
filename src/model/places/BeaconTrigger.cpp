#include "model/places/BeaconTrigger.h"

namespace qh {

const EntityClass &BeaconTrigger::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<BeaconTrigger>("beacon_triggers",
                                {
                                    text("name", "name", &BeaconTrigger::name),
                                    plain("proximity", "proximity", &BeaconTrigger::proximity),
                                    plain("beaconUUID", "beacon_id_uuid", &BeaconTrigger::beaconUUID),
                                    plain("beaconMajor", "beacon_id_major", &BeaconTrigger::beaconMajor),
                                    plain("beaconMinor", "beacon_id_minor", &BeaconTrigger::beaconMinor),
                                    plain("notifyWhen", "notify_when", &BeaconTrigger::notifyWhen),
                                    databaseDate("startAt", "start_at", &BeaconTrigger::startAt),
                                    databaseDate("endAt", "end_at", &BeaconTrigger::endAt),
                                    plain("url", "url", &BeaconTrigger::url),
                                },
                                {.singularJSONName = "beacon_trigger"});
    return description;
}

} // namespace qh
