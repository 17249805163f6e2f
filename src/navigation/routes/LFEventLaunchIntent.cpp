#include "navigation/routes/LFEventLaunchIntent.h"

#include "events/directory/KVQEventDirectoryHttpClient.h"
#include "events/launch/EventShell.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"

namespace qh {

void LFEventLaunchIntent::runActionWithPresenter(const LFIntentPresententation &, OpenCompletion completion) {
    // The event is fetched before the open one is closed, so that a route naming an event that cannot be had leaves
    // the guide as it was, with the alert over it.
    m_eventDirectoryHttpClient = std::make_shared<KVQEventDirectoryHttpClient>();
    m_eventDirectoryHttpClient->fetchEventWithOid(
        m_eventOid, guarded(this, [this, completion](const Event::Ptr &event) {
            const bool isNamed = event && event->oid == m_eventOid;
            if (event && !isNamed) // The client tells only of the replies that give no event.
                port<AlertPresenter>().showAlert({}, QuillhavenStrings::CannotOpenError());
            reportOpened(completion, isNamed);
            if (!isNamed)
                return;
            if (Event::selectedEvent()) {
                port<EventShell>().closeEvent([event] {
                    port<EventShell>().launchEventDirectory();
                    launchEvent(event);
                });
            } else {
                launchEvent(event);
            }
        }));
}

void LFEventLaunchIntent::launchEvent(const Event::Ptr &event) {
    if (event->isDownloaded.value_or(false))
        port<EventShell>().launchEvent(event);
    else
        port<DirectoryDownloads>().downloadEvent(event);
}

} // namespace qh
