#pragma once

#include "platform/http/HttpMessage.h"

#include <functional>
#include <memory>

namespace qh::test {

struct LoopbackReply {
    int status = 200;
    QByteArray body = "{}";
    /// "Content-Type" is "application/json" unless set here.
    HttpHeaders headers{};
    /// Sends only this much of the announced body, then drops the connection.
    std::optional<qsizetype> cutAfter{};
    /// Sends only this much, then stays silent until the client gives up.
    std::optional<qsizetype> stallAfter{};
};

/// A real HTTP server on a free loopback port, for testing a client against exactly the replies a case needs.
/// A "Range" header is served by the server itself when the reply's status is 206.
class LoopbackServer {
public:
    /// Runs on the server's threads. The request's `url` is its path and query, as sent.
    using Handler = std::function<LoopbackReply(const HttpRequest &)>;

    explicit LoopbackServer(LoopbackReply reply = {});
    ~LoopbackServer();

    void answerWith(LoopbackReply reply);
    void answerBy(Handler handler);

    /// "http://127.0.0.1:port", then `path`.
    QString url(const QString &path = {}) const;
    QList<HttpRequest> requests() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qh::test
