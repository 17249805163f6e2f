/*
 * Ties the fields that only the light-weight directory sends to their members, and builds such
 * events through the same generic helper with this class as its type.
 */
#include "events/directory/LFLightWeightEvent.h"

namespace qh {

const EntityClass &LFLightWeightEvent::entityClass() {
    using namespace mapping;
    using Self = LFLightWeightEvent;
    // Static, so the description is built on the first call and the returned reference stays valid
    // for later callers.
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
    return fromEventDetails<LFLightWeightEvent>(details);
}

} // namespace qh
