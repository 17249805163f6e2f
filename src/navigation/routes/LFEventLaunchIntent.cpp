#include "navigation/routes/LFEventLaunchIntent.h"

#include "events/directory/KVQEventDirectoryHttpClient.h"
#include "events/launch/EventShell.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"

namespace qh {

void LFEventLaunchIntent::runActionWithPresenter(const LFIntentPresententation &, OpenCompletion completion) {
    // The event is fetched before the open one is closed, so that a route naming an event that cannot be had leaves
    // the guide as it was, with the alert over it. The switch is from the event open now: once the user has left it
    // for another, or for the directory, the answer changes nothing and says nothing.
    m_eventDirectoryHttpClient = std::make_shared<KVQEventDirectoryHttpClient>();
    m_eventDirectoryHttpClient->fetchEventWithOid(
        m_eventOid, guarded(this, [this, completion, from = Event::selectedEventOid()](const Event::Ptr &event) {
            if (Event::selectedEventOid() != from)
                return reportOpened(completion, false);
            const bool isNamed = event && event->oid == m_eventOid;
            if (!isNamed)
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
