#include "events/launch/KVQUserAccessPolicyBackgroundOperation.h"

#include "model/event/Event.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"

namespace qh {

KVQUserAccessPolicyBackgroundOperation::KVQUserAccessPolicyBackgroundOperation()
    : KVQBackgroundOperation(u"User Access Policy Check Operation"_s) {}

BackgroundOperations KVQUserAccessPolicyBackgroundOperation::operations() {
    return {std::make_shared<KVQUserAccessPolicyBackgroundOperation>()};
}

void KVQUserAccessPolicyBackgroundOperation::execute() {
    // Even once cancelled: a user update that came while the process was being replaced must still be checked.
    mainQueue().async([finish = finisher()] {
        if (const Event::Ptr event = Event::selectedEvent()) {
            if (event->isPreviewEvent())
                port<EventAccessCheck>().recheckPreviewOfSelectedEvent();
            else
                port<EventAccessCheck>().recheckAccessToSelectedEvent();
        }
        finish();
    });
}

} // namespace qh
