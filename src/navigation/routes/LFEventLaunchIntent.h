#pragma once

#include "navigation/routes/LFURLIntent.h"
#include "platform/Owner.h"

namespace qh {

class Event;
class KVQEventDirectoryHttpClient;

/// Port: the directory screen, which shows a download's progress and then launches the event.
struct DirectoryDownloads {
    virtual ~DirectoryDownloads() = default;
    virtual void downloadEvent(const std::shared_ptr<Event> &) {}
};

/// Switches to another event: fetches it from the directory, then closes the open one and launches or downloads the
/// other. It works while it lives.
class LFEventLaunchIntent : public LFIntent, public MainThreadObject {
public:
    explicit LFEventLaunchIntent(QString eventOid) : m_eventOid(std::move(eventOid)) {}

    /// Reports once the event is fetched, before the switch: failure, with an alert, when there is no such event, and
    /// failure, without a switch, when another event or none is open by then.
    void runActionWithPresenter(const LFIntentPresententation &presenter, OpenCompletion completion = {}) override;

private:
    static void launchEvent(const std::shared_ptr<Event> &event);

    QString m_eventOid;
    std::shared_ptr<KVQEventDirectoryHttpClient> m_eventDirectoryHttpClient;
};

} // namespace qh
