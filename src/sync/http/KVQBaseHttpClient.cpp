/*
 * Turns a method, a path and parameters into an HTTP request and runs it as an operation on the
 * client's own queue. The verb methods go through `send`, which builds the request, wraps it in an
 * operation and enqueues it; a caller that needs more set-up takes the same three steps itself.
 * The serializers and the completion queue are read when a request or operation is made, so a
 * change to them reaches only later ones.
 */
#include "sync/http/KVQBaseHttpClient.h"

#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/LFWebServices.h"
#include "sync/http/ServiceSettings.h"

#include <QUrl>

namespace qh {

// The base is read once, so a client keeps the sync service of the event that was selected when it
// was made. Without a sync URL the base is empty.
KVQBaseHttpClient::KVQBaseHttpClient() : KVQBaseHttpClient(LFWebServices::baseSyncUrl().value_or(QString())) {}

// The header fields are a snapshot taken now; requests made later reuse them.
KVQBaseHttpClient::KVQBaseHttpClient(const QString &baseUrl)
    : requestSerializer{KVQWebServiceClientHelper::httpHeaderFields(), ServiceSettings::screenShotMode() ? 60s : 8s},
      m_baseUrl(baseUrl) {}

QString KVQBaseHttpClient::absoluteUrl(const QString &baseUrl, const QString &path) {
    if (baseUrl.isEmpty())
        return path;
    // Resolving drops what follows the base's last slash, so a missing one is added: base path
    // "/v1/api" with "users.json" gives "/v1/api/users.json", not "/v1/users.json". A path that
    // begins with "/" still replaces the base's whole path, and a whole URL replaces the base.
    const QUrl folder(baseUrl.endsWith(u'/') ? baseUrl : baseUrl + u'/');
    return folder.resolved(QUrl(path)).toString(QUrl::FullyEncoded);
}

void KVQBaseHttpClient::completeOnGlobalQueue() {
    // The empty deleter lets the shared pointer refer to the global queue without owning it.
    setCompletionQueue({&globalQueue(), [](DispatchQueue *) {}});
}

HttpOperationPtr KVQBaseHttpClient::get(const QString &path, const Value &parameters, HttpCompletion completion) {
    return send(u"GET"_s, path, parameters, std::move(completion));
}

HttpOperationPtr KVQBaseHttpClient::head(const QString &path, const Value &parameters, HttpCompletion completion) {
    return send(u"HEAD"_s, path, parameters, std::move(completion));
}

HttpOperationPtr KVQBaseHttpClient::post(const QString &path, const Value &parameters, HttpCompletion completion) {
    return send(u"POST"_s, path, parameters, std::move(completion));
}

HttpOperationPtr KVQBaseHttpClient::put(const QString &path, const Value &parameters, HttpCompletion completion) {
    return send(u"PUT"_s, path, parameters, std::move(completion));
}

HttpOperationPtr KVQBaseHttpClient::patch(const QString &path, const Value &parameters, HttpCompletion completion) {
    return send(u"PATCH"_s, path, parameters, std::move(completion));
}

HttpOperationPtr KVQBaseHttpClient::deleteResource(const QString &path, const Value &parameters,
                                                   HttpCompletion completion) {
    return send(u"DELETE"_s, path, parameters, std::move(completion));
}

HttpOperationPtr KVQBaseHttpClient::send(const QString &method, const QString &path, const Value &parameters,
                                         HttpCompletion completion) {
    return enqueue(operationWithRequest(request(method, path, parameters), std::move(completion)));
}

HttpRequest KVQBaseHttpClient::request(const QString &method, const QString &path, const Value &parameters) const {
    return requestSerializer.request(method, absoluteUrl(path), parameters);
}

HttpOperationPtr KVQBaseHttpClient::operationWithRequest(HttpRequest request, HttpCompletion completion) const {
    const auto operation =
        std::make_shared<HttpRequestOperation>(std::move(request), responseSerializer, std::move(completion));
    operation->setCompletionQueue(m_completionQueue);
    return operation;
}

HttpOperationPtr KVQBaseHttpClient::enqueue(HttpOperationPtr operation) {
    m_operationQueue.addOperation(operation);
    return operation;
}

void KVQBaseHttpClient::enqueueBatch(const std::vector<HttpOperationPtr> &operations,
                                     std::function<void()> completion) {
    const Operations batch(operations.begin(), operations.end());
    // This comes before the operations are queued, so the wait is in place before the queue can
    // start one of them.
    whenAllFinished(batch, std::move(completion));
    m_operationQueue.addOperations(batch);
}

std::vector<HttpOperationPtr> KVQBaseHttpClient::requestOperations() const {
    std::vector<HttpOperationPtr> requests;
    for (const OperationPtr &operation : m_operationQueue.operations()) {
        // Callers can reach the queue through `operationQueue` and add other kinds of operation,
        // which the cast leaves out.
        if (auto request = std::dynamic_pointer_cast<HttpRequestOperation>(operation))
            requests.push_back(std::move(request));
    }
    return requests;
}

void KVQBaseHttpClient::cancelAllHTTPOperationsWithMethod(const QString &method, const QString &path) {
    const QString url = absoluteUrl(path);
    // The loop runs over a list of shared pointers taken beforehand, so operations may leave the
    // queue while others are being cancelled. URLs are compared whole, so a request whose URL
    // carries a query matches only a path that gives the same query.
    for (const HttpOperationPtr &operation : requestOperations()) {
        if (operation->request().method == method && operation->request().url == url)
            operation->cancel();
    }
}

} // namespace qh
