/*
 * Sends requests synchronously: the calling thread waits until the transfer ends and receives the
 * outcome as a `Response`. The verb methods build a JSON request in `sendBy`, `sendRequest` adds
 * the credentials, `exchange` runs the transfer and `responseFrom` translates its result.
 * Transfers under way are listed in state shared by all threads, which is how
 * `cancelAllActiveConnections` reaches them.
 */
#include "sync/http/RFConnection.h"

#include "foundation/texts/HttpStatusTexts.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/UrlError.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/LFWebServices.h"
#include "sync/http/ServiceSettings.h"

#include <future>
#include <list>

namespace qh {
namespace {

constexpr int kUnauthorized = 401;

// The mutex guards `active`; `timeout` is atomic and is used without it. A list keeps its
// iterators valid while other entries come and go, and `exchange` depends on that.
struct ConnectionState {
    std::mutex mutex;
    std::list<HttpTransfer> active;
    std::atomic<Seconds> timeout = Seconds(8);
};

ConnectionState &state() {
    // The instance is never destroyed, so a thread that is still waiting while the process exits
    // can go on using it.
    static auto &instance = *new ConnectionState;
    return instance;
}

HttpResult exchange(HttpRequest request) {
    // A promise cannot be copied, so `fulfil` shares it. That also keeps it alive until
    // `set_value` has returned, even if the waiting thread wakes and leaves first.
    const auto result = std::make_shared<std::promise<HttpResult>>();
    auto ended = result->get_future();
    const auto fulfil = [result](HttpResult outcome) { result->set_value(std::move(outcome)); };

    std::unique_lock lock(state().mutex);
    // Starting and listing happen under one lock, so a cancel from another thread cannot fall
    // between them and miss the transfer. `fulfil` does not take the lock, so it can run at any
    // point.
    state().active.push_front(HttpTransfer::start(std::move(request), {.completion = fulfil}));
    const auto entry = state().active.begin();
    lock.unlock();

    // The wait is made without the lock; otherwise no other thread could start or cancel a
    // transfer meanwhile.
    ended.wait();
    lock.lock();
    state().active.erase(entry);
    return ended.get();
}

Response responseWithStatus(int status, const HttpHeaders &headers, const QByteArray &body) {
    Response response{body, headers, status};
    if (response.isError()) {
        // The status doubles as the error code: a 404 gives code 404 and the failure reason "404
        // Error", with the body as the error string.
        response.error = Error{
            kRFConnectionErrorDomain,
            status,
            stringWithResultCode(status).trimmed(),
            {{kRFFailureReasonKey, formatText("%i Error", status)}, {kRFErrorStringKey, QString::fromUtf8(body)}}};
    }
    return response;
}

Response responseFrom(const HttpResult &result) {
    if (!result.error)
        return responseWithStatus(result.response->statusCode, result.response->headers, result.body);
    // Cancelling is not reported as an error: the caller gets a default response, without any body
    // that had arrived.
    if (result.error->code == kUrlErrorCancelled)
        return {};
    // This failure is presented as a 401 answer, so callers handle it like any other refused
    // sign-in. It has no header fields.
    if (result.error->code == kUrlErrorUserCancelledAuthentication)
        return responseWithStatus(kUnauthorized, {}, result.body);
    return {.body = result.body, .error = result.error};
}

Response sendBy(const QString &method, const QString &body, const QString &url, const Credentials &credentials) {
    HttpRequest request = RFConnection::requestWithUrl(url, method);
    request.body = body.toUtf8();
    return RFConnection::sendRequest(std::move(request), credentials);
}

Credentials placeholders() {
    return {ServiceSettings::connectionPlaceholderUser(), ServiceSettings::connectionPlaceholderPassword()};
}

} // namespace

Response RFConnection::get(const QString &url) {
    return get(url, placeholders());
}

Response RFConnection::get(const QString &url, const Credentials &credentials) {
    return sendBy(u"GET"_s, {}, url, credentials);
}

Response RFConnection::deleteResource(const QString &url, const Credentials &credentials) {
    return sendBy(u"DELETE"_s, {}, url, credentials);
}

Response RFConnection::post(const QString &body, const QString &url) {
    return post(body, url, placeholders());
}

Response RFConnection::post(const QString &body, const QString &url, const Credentials &credentials) {
    return sendBy(u"POST"_s, body, url, credentials);
}

Response RFConnection::put(const QString &body, const QString &url, const Credentials &credentials) {
    return sendBy(u"PUT"_s, body, url, credentials);
}

Response RFConnection::sendRequest(HttpRequest request, const Credentials &credentials) {
    // The wait in `exchange` would freeze the main thread for as long as the request takes.
    Q_ASSERT(!isMainThread());
    // Both parts are needed; with one missing, the request goes out with its header fields as they
    // are.
    if (credentials.user && credentials.password) {
        const QByteArray pair = (*credentials.user + u':' + *credentials.password).toUtf8();
        request.headers.set(u"Authorization"_s, u"Basic "_s + QString::fromLatin1(pair.toBase64()));
    }
    const Response response = responseFrom(exchange(std::move(request)));
    if (response.isError())
        logInfo("<= %@", QString::fromUtf8(response.body));
    return response;
}

HttpRequest RFConnection::requestWithUrl(const QString &url, const QString &method) {
    HttpHeaders headers = KVQWebServiceClientHelper::httpHeaderFields();
    headers.set(kHTTPHeaderKeyContentType, kJsonMediaType);
    // The time-out is copied into the request, so `setTimeout` affects only requests built
    // afterwards.
    return {.method = method, .url = url, .headers = headers, .timeout = timeout()};
}

void RFConnection::cancelAllActiveConnections() {
    const std::scoped_lock lock(state().mutex);
    // The entries stay listed here; each waiting `exchange` removes its own once its transfer has
    // ended.
    for (const HttpTransfer &transfer : state().active)
        transfer.cancel();
}

Seconds RFConnection::timeout() {
    return state().timeout;
}

void RFConnection::setTimeout(Seconds timeout) {
    state().timeout = timeout;
}

} // namespace qh
