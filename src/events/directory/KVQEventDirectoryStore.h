#pragma once

#include "events/directory/EventTimeline.h"
#include "events/directory/KVQEventDirectoryHttpClient.h"

#include <mutex>

namespace qh {

/// Keeps the application database's events in step with the directory service, and searches that service.
///
/// Call it on the main thread, where completions arrive later. A new load or search takes over from a running one,
/// whose completion is dropped.
class KVQEventDirectoryStore final : private KVQEventDirectoryHttpClientDelegate {
public:
    using SearchCompletion = std::function<void(const Event::List &events, const MaybeError &error)>;

    static KVQEventDirectoryStore &sharedInstance();

    /// Answers with the stored events, also when the service cannot be reached.
    void loadWithCompletion(EventTimeline::Completion completion);
    /// The results are not saved.
    void loadSearch(const QString &text, SearchCompletion completion);

    static EventTimeline eventsFromDatabase();

private:
    void didReturnResults(const Value::Array &results, const KVQEventDirectoryRequestInfo &info) override;
    void didError(KVQEventDirectoryRequestType requestType, const Error &error) override;
    void finishLoad(const MaybeError &error);
    void finishSearch(const Value::Array &records, const MaybeError &error);

    std::mutex m_mutex;
    EventTimeline::Completion m_completion;
    SearchCompletion m_searchCompletion;
    /// Listed but not yet saved. They stay records until then, so that they cannot undo what happens meanwhile.
    Value::Array m_resultEvents;
    /// The listings' since dates, moved once their events are saved, and only when none was left out.
    std::vector<std::function<void()>> m_resultMarks;
    int m_dependencyCount = 0;
    KVQEventDirectoryHttpClient m_httpClient{this};
};

} // namespace qh
