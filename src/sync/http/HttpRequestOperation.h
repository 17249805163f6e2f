#pragma once

#include "platform/Dispatch.h"
#include "platform/Operation.h"
#include "sync/http/ResponseSerializer.h"

namespace qh {

/// Hears how a request ended, whether it succeeded, failed or was cancelled. Wrap it in `guarded` to capture `this`.
using HttpCompletion = std::function<void(const HttpReply &)>;

/// One request as an operation. Set it up, then add it to a queue or call `run`, which does not block.
///
/// It finishes on its completion queue by calling its completion, so whatever depends on the operation comes after.
class HttpRequestOperation : public Operation {
public:
    using Progress = std::function<void(qint64 bytesRead, std::optional<qint64> bytesExpected)>;

    HttpRequestOperation(HttpRequest request, ResponseSerializer serializer, HttpCompletion completion);

    const HttpRequest &request() const { return m_request; }

    /// The main queue, unless set.
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue) { m_completionQueue = std::move(queue); }
    /// Streams a successful body into this file, replacing what it held.
    void setOutputPath(const QString &path) { m_outputPath = path; }
    /// Called on the main thread. The counts cover the whole file, also after a pause.
    void setDownloadProgress(Progress progress) { m_progress = std::move(progress); }

    /// Stops the transfer without ending the operation.
    void pause();
    /// Asks for the rest of the output file, or without one sends the request again.
    void resume();
    bool isPaused() const;

    void cancel() override;

    /// Whatever the operation's maker wants to know it by. Set it before the operation starts.
    Value::Object userInfo;

protected:
    void start() override;

private:
    void advance();
    void transferEnded(HttpResult result);
    bool keepForLater(const HttpResult &result);
    void deliver(HttpResult result);

    const HttpRequest m_request;
    const ResponseSerializer m_serializer;
    std::shared_ptr<DispatchQueue> m_completionQueue;
    QString m_outputPath;
    Progress m_progress;
    HttpReply m_reply;

    mutable std::recursive_mutex m_transferMutex;
    std::optional<HttpTransfer> m_transfer;
    bool m_isUnderWay = false;
    bool m_isPaused = false;
    bool m_wasInterrupted = false;
    /// The response whose body has begun to fill the output file.
    std::optional<HttpResponse> m_partialResponse;
};

using HttpOperationPtr = std::shared_ptr<HttpRequestOperation>;

/// Ends with a redirect's own response, as a success, instead of following it.
class KVQHTTPRequestOperationIgnoresRedirects : public HttpRequestOperation {
public:
    KVQHTTPRequestOperationIgnoresRedirects(HttpRequest request, HttpCompletion completion);
};

} // namespace qh
