#pragma once

#include "platform/Owner.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// Reads the light-weight directory. Main thread only.
class LFEventDirectoryHttpClient : public LFBaseHTTPSessionManager {
public:
    using Completion = std::function<void(const Value::Array &events, const MaybeError &error)>;

    LFEventDirectoryHttpClient();

    static QString eventDirectoryPath();
    /// It takes the place of a request that is still under way, whose completion is dropped.
    void fetchFirstPageOfEventsWithCompletion(Completion completion);

    // What the last reply said.
    bool appHasHiddenEvents() const { return m_hasHiddenEvents; }
    const MaybeText &nextLink() const { return m_nextLink; }
    const MaybeText &previousLink() const { return m_previousLink; }

private:
    Value::Array parseEventsFromResponse(const Value &response);

    bool m_hasHiddenEvents = false;
    MaybeText m_nextLink;
    MaybeText m_previousLink;
    Lifetime m_lifetime;
};

} // namespace qh
