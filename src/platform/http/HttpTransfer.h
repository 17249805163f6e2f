#pragma once

#include "platform/Error.h"
#include "platform/http/HttpMessage.h"

#include <functional>
#include <memory>

namespace qh {

/// How a transfer ended.
struct HttpResult {
    /// Present once the head has arrived, even when the body then broke off.
    std::optional<HttpResponse> response{};
    /// Empty when the body went to a file.
    QByteArray body{};
    /// Both counts include what a continued file held before.
    qint64 bytesRead = 0;
    std::optional<qint64> bytesExpected{};
    /// Of `kUrlErrorDomain`, when no whole reply arrived. No status counts as an error here.
    MaybeError error{};
};

/// One exchange with a server, over http or https, on the network thread. Dropping the handle does not stop it.
class HttpTransfer {
public:
    /// Both callbacks run on the network thread and must not block it.
    struct Options {
        /// Streams the body of a 2xx reply into this file: a 206 continues it, any other status starts it again.
        QString outputPath{};
        /// Called for each piece of the body, with the counts of `HttpResult`.
        std::function<void(qint64 bytesRead, std::optional<qint64> bytesExpected)> progress{};
        /// Called exactly once, after the file has been closed.
        std::function<void(HttpResult)> completion{};
        /// Called once, when the head of the reply has arrived.
        std::function<void(const HttpResponse &)> head{};
    };

    static HttpTransfer start(HttpRequest request, Options options);

    /// Ends the transfer with `kUrlErrorCancelled`, unless it has ended. From any thread.
    void cancel() const;

    struct State;

private:
    explicit HttpTransfer(std::weak_ptr<State> state) : m_state(std::move(state)) {}

    std::weak_ptr<State> m_state;
};

/// `request` rewritten to ask for what the file at `outputPath` still lacks, provided that the resource is still the
/// one that `etag` names.
HttpRequest continuationOf(HttpRequest request, const QString &outputPath, const MaybeText &etag);

/// Whether `host` is this machine.
bool isLoopbackHost(const QString &host);

} // namespace qh
