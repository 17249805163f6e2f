#pragma once

#include "model/event/Event.h"

namespace qh {

/// An event as the light-weight directory describes it.
class LFLightWeightEvent : public Entity<LFLightWeightEvent, Event> {
public:
    static const EntityClass &entityClass();
    /// The stored record of that oid, or a new one, overwritten with the details. Null without an oid. Nothing is
    /// saved.
    static Ptr lightWeightEventFromEventDetails(const Value &details);

    MaybeText lightWeightEventDescription;
    MaybeText eventLocked;
    MaybeText eventType;
    /// It may hold ":size".
    MaybeText eventIconURL;
    MaybeText eventDirectoryInfoURL;

    bool eventIsLocked() const { return Value(eventLocked).toBool(); }
    bool eventIsPreview() const { return eventType == u"preview"_s; }
};

} // namespace qh
