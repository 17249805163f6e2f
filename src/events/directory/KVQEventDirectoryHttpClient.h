#pragma once

#include "model/event/Event.h"
#include "platform/Owner.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// The domain of the error, with code 404, of a listing that was asked for without a network.
inline const QString kKVQOfflineErrorDomain = u"KVQOfflineError"_s;

enum class KVQEventDirectoryRequestType { Published, Preview, Search };

struct KVQEventDirectoryRequestInfo {
    KVQEventDirectoryRequestType requestType = KVQEventDirectoryRequestType::Published;
    int resultCount = 0;
    bool hasNextPage = false;
    /// Moves the listing's since date to the newest stored event of its kind. Call it once the listing's events are
    /// saved, and not when one of them was left out: later listings bring only what changed since. Empty for a search.
    std::function<void()> markAsRead;
};

/// Is called on a worker, but for the offline error, which comes on the main thread.
struct KVQEventDirectoryHttpClientDelegate {
    virtual ~KVQEventDirectoryHttpClientDelegate() = default;
    /// Each result holds its event's record under "event".
    virtual void didReturnResults(const Value::Array &results, const KVQEventDirectoryRequestInfo &info) = 0;
    virtual void didError(KVQEventDirectoryRequestType requestType, const Error &error) = 0;
};

/// Lists, searches and fetches the events of the organiser's app.
class KVQEventDirectoryHttpClient : public KVQBaseHttpClient {
public:
    /// The delegate must outlive the client. Only listings and searches need one.
    explicit KVQEventDirectoryHttpClient(KVQEventDirectoryHttpClientDelegate *delegate = nullptr);
    ~KVQEventDirectoryHttpClient() override;

    static QString eventDirectoryPath();
    static QString eventPath();
    /// The path of one event's record.
    static QString pathForEventOid(const QString &oid);

    // A listing asks only for what has changed since its kind's since date.
    void fetchPublishedEvents() { fetchEvents(KVQEventDirectoryRequestType::Published); }
    /// Does nothing while nobody is signed in.
    void fetchPreviewEvents() { fetchEvents(KVQEventDirectoryRequestType::Preview); }
    /// Does nothing for an empty text.
    void fetchSearchResults(const QString &text);

    /// Completes on a worker with the event, unsaved; or with null for a failed request or a reply without an event,
    /// telling the user nothing. Keep the client until then.
    void fetchEventWithOid(const QString &oid, std::function<void(Event::Ptr)> completion);

    /// Cancels every request. Nobody hears of them again.
    void reset();

private:
    void fetchEvents(KVQEventDirectoryRequestType type);
    void requestListing(KVQEventDirectoryRequestType type, Value::Object parameters);
    void parseListingFromJsonObject(const Value &listing, KVQEventDirectoryRequestType type, const HttpHeaders &answer);

    KVQEventDirectoryHttpClientDelegate *m_delegate;
    QString m_path;
    Lifetime m_lifetime;
};

} // namespace qh
