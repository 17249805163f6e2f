#pragma once

#include "platform/OperationQueue.h"
#include "sync/http/HttpRequestOperation.h"
#include "sync/http/RequestSerializer.h"

namespace qh {

/// Talks JSON to one service, with the app's headers and an idle time-out of 8 s (60 s in screenshot mode).
///
///     client.get("oauth/user.json", Value::Object{{"access_token", token}}, guarded(this, [this](const HttpReply
///     &reply) {
///         if (!reply.error) show(reply.object);
///     }));
///
/// Set it up first; requests may then be made from any thread. They go on when the client is destroyed.
class KVQBaseHttpClient {
public:
    /// A client of the selected event's sync service.
    KVQBaseHttpClient();
    /// With an empty base, paths must be whole URLs.
    explicit KVQBaseHttpClient(const QString &baseUrl);
    virtual ~KVQBaseHttpClient() = default;

    RequestSerializer requestSerializer;
    ResponseSerializer responseSerializer = ResponseSerializer::json();

    const QString &baseUrl() const { return m_baseUrl; }
    /// `path` resolved against the base URL, which counts as a folder.
    QString absoluteUrl(const QString &path) const { return absoluteUrl(m_baseUrl, path); }
    static QString absoluteUrl(const QString &baseUrl, const QString &path);

    /// Completions run on the main queue, unless one of these is called.
    void completeOnGlobalQueue();
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue) { m_completionQueue = std::move(queue); }

    // Each sends at once. The parameters are an object, or null for none; a body may also be an array.
    HttpOperationPtr get(const QString &path, const Value &parameters, HttpCompletion completion);
    HttpOperationPtr head(const QString &path, const Value &parameters, HttpCompletion completion);
    HttpOperationPtr post(const QString &path, const Value &parameters, HttpCompletion completion);
    HttpOperationPtr put(const QString &path, const Value &parameters, HttpCompletion completion);
    HttpOperationPtr patch(const QString &path, const Value &parameters, HttpCompletion completion);
    HttpOperationPtr deleteResource(const QString &path, const Value &parameters, HttpCompletion completion);

    // The same in steps, for a request or an operation that needs more set-up.
    HttpRequest request(const QString &method, const QString &path, const Value &parameters = {}) const;
    HttpOperationPtr operationWithRequest(HttpRequest request, HttpCompletion completion) const;
    HttpOperationPtr enqueue(HttpOperationPtr operation);
    /// Calls `completion` on the main thread after the completions of all the operations.
    void enqueueBatch(const std::vector<HttpOperationPtr> &operations, std::function<void()> completion);

    OperationQueue &operationQueue() { return m_operationQueue; }
    /// The requests that wait or run. One whose completion is being called is no longer among them.
    std::vector<HttpOperationPtr> requestOperations() const;
    bool hasOperationsInQueue() const { return m_operationQueue.operationCount() > 0; }
    void cancelAllHTTPOperationsWithMethod(const QString &method, const QString &path);

private:
    HttpOperationPtr send(const QString &method, const QString &path, const Value &parameters,
                          HttpCompletion completion);

    QString m_baseUrl;
    std::shared_ptr<DispatchQueue> m_completionQueue;
    OperationQueue m_operationQueue;
};

/// The name by which the newer clients know the same base.
using LFBaseHTTPSessionManager = KVQBaseHttpClient;

} // namespace qh
