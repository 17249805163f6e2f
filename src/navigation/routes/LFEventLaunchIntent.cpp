#include "navigation/routes/LFEventLaunchIntent.h"

#include "events/directory/KVQEventDirectoryHttpClient.h"
#include "events/launch/EventShell.h"
#include "platform/Port.h"

namespace qh {

void LFEventLaunchIntent::runActionWithPresenter(const LFIntentPresententation &, OpenCompletion completion) {
    if (Event::selectedEvent()) {
        port<EventShell>().closeEvent([launch = guarded(this, [this] { launchEvent(); })] {
            port<EventShell>().launchEventDirectory();
            launch();
        });
    } else {
        launchEvent();
    }
    reportOpened(completion, true);
}

void LFEventLaunchIntent::launchEvent() {
    const auto open = [](const Event::Ptr &event) {
        if (!event) // The client has told the user.
            return;
        if (event->isDownloaded.value_or(false))
            port<EventShell>().launchEvent(event);
        else
            port<DirectoryDownloads>().downloadEvent(event);
    };
    m_eventDirectoryHttpClient = std::make_shared<KVQEventDirectoryHttpClient>();
    m_eventDirectoryHttpClient->fetchEventWithOid(m_eventOid, guarded(this, open));
}

} // namespace qh
