#include "sync/http/HttpRequestOperation.h"

#include "platform/http/UrlError.h"
#include "sync/http/NetworkActivityIndicator.h"

#include <QScopeGuard>

namespace qh {
namespace {

constexpr int kRangeNotSatisfiable = 416;
constexpr int kLastRedirectStatus = 398;

HttpRequest withoutRedirects(HttpRequest request) {
    request.followsRedirects = false;
    return request;
}

} // namespace

HttpRequestOperation::HttpRequestOperation(HttpRequest request, ResponseSerializer serializer,
                                           HttpCompletion completion)
    : m_request(std::move(request)), m_serializer(std::move(serializer)) {
    addCompletion([this, completion = std::move(completion)] {
        m_progress = {};
        const HttpReply reply = std::exchange(m_reply, {});
        if (completion)
            completion(reply);
    });
}

void HttpRequestOperation::start() {
    const std::scoped_lock lock(m_transferMutex);
    m_isUnderWay = true;
    advance();
}

void HttpRequestOperation::pause() {
    const std::scoped_lock lock(m_transferMutex);
    m_isPaused = true;
    if (m_transfer) {
        m_wasInterrupted = true;
        m_transfer->cancel();
    }
}

void HttpRequestOperation::resume() {
    const std::scoped_lock lock(m_transferMutex);
    m_isPaused = false;
    advance();
}

bool HttpRequestOperation::isPaused() const {
    const std::scoped_lock lock(m_transferMutex);
    return m_isPaused && !isFinished();
}

void HttpRequestOperation::cancel() {
    Operation::cancel();
    const std::scoped_lock lock(m_transferMutex);
    if (m_transfer)
        m_transfer->cancel();
    advance();
}

/// Takes the next step, if the operation is under way and no transfer is. Needs the lock.
void HttpRequestOperation::advance() {
    if (!m_isUnderWay || m_transfer)
        return;
    if (isCancelled()) {
        deliver({.error = urlError(kUrlErrorCancelled)});
        return;
    }
    if (m_isPaused)
        return;

    HttpTransfer::Options options{.outputPath = m_outputPath};
    options.completion = std::bind_front(&HttpRequestOperation::transferEnded, sharedAs<HttpRequestOperation>());
    if (m_progress) {
        options.progress = [progress = m_progress](qint64 read, std::optional<qint64> expected) {
            mainQueue().async([=] { progress(read, expected); });
        };
    }
    NetworkActivityIndicator::incrementActivityCount();
    m_transfer = HttpTransfer::start(
        m_partialResponse ? continuationOf(m_request, m_outputPath, m_partialResponse->headers.value(u"ETag"_s))
                          : m_request,
        std::move(options));
}

void HttpRequestOperation::transferEnded(HttpResult result) {
    // The activity ends once the answer is on its way to the caller, or the next transfer is under way: whoever waits
    // for it to end, then for the workers, has the answer.
    const auto activityEnds = qScopeGuard(&NetworkActivityIndicator::decrementActivityCount);
    const std::scoped_lock lock(m_transferMutex);
    m_transfer.reset();
    if (keepForLater(result))
        advance();
    else
        deliver(std::move(result));
}

/// Whether another transfer has to follow this one. Needs the lock.
bool HttpRequestOperation::keepForLater(const HttpResult &result) {
    if (std::exchange(m_wasInterrupted, false) && result.error == urlError(kUrlErrorCancelled)) {
        if (!m_outputPath.isEmpty() && result.response && result.response->isSuccess())
            m_partialResponse = result.response;
        return true;
    }
    // The pause fell right after the last byte, or the resource has shrunk: fetch it afresh.
    if (m_partialResponse && result.response && result.response->statusCode == kRangeNotSatisfiable) {
        m_partialResponse.reset();
        return true;
    }
    return false;
}

/// Needs the lock.
void HttpRequestOperation::deliver(HttpResult result) {
    m_isUnderWay = false;
    m_reply = {std::move(result), m_request};
    globalQueue().async([self = sharedAs<HttpRequestOperation>()] {
        self->m_serializer.apply(self->m_reply);
        (self->m_completionQueue ? *self->m_completionQueue : mainQueue()).async([self] { self->finish(); });
    });
}

KVQHTTPRequestOperationIgnoresRedirects::KVQHTTPRequestOperationIgnoresRedirects(HttpRequest request,
                                                                                 HttpCompletion completion)
    : HttpRequestOperation(withoutRedirects(std::move(request)), {.lastAcceptableStatus = kLastRedirectStatus},
                           std::move(completion)) {}

} // namespace qh
