#include "events/directory/LFLightWeightEvent.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"

namespace qh {

const EntityClass &LFLightWeightEvent::entityClass() {
    using namespace mapping;
    using Self = LFLightWeightEvent;
    static const auto description =
        describe<Self>("light_weight_events",
                       {
                           plain("lightWeightEventDescription", "description", &Self::lightWeightEventDescription),
                           plain("eventLocked", "locked", &Self::eventLocked),
                           plain("eventType", "type", &Self::eventType),
                           plain("eventIconURL", "icon_url", &Self::eventIconURL),
                           plain("eventDirectoryInfoURL", "directory_info_url", &Self::eventDirectoryInfoURL),
                       });
    return description;
}

LFLightWeightEvent::Ptr LFLightWeightEvent::lightWeightEventFromEventDetails(const Value &details) {
    const MaybeText oid = LFStringFromObject(details[kSerializableEntityItemOidKey]);
    if (!oid)
        return nullptr;
    Ptr event = findInDatabaseQueue(applicationDatabaseQueue(), oid);
    if (!event)
        event = std::make_shared<LFLightWeightEvent>();
    event->lf_updateWithJSONObject(details);
    return event;
}

} // namespace qh
