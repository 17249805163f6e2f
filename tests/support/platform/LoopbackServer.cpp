/*
 * Serves HTTP on a loopback port and passes each request to one replaceable handler. The
 * constructor sets the handler, binds, then runs the listener on its own thread; pool threads
 * enter `State::serve`, which records the request and turns the handler's reply into an httplib
 * response. A mutex guards the handler and the record.
 */
#include "support/platform/LoopbackServer.h"

#include <httplib.h>

#include <thread>

namespace qh::test {
namespace {

constexpr std::size_t kServerThreads = 24;

HttpRequest requestFrom(const httplib::Request &received) {
    HttpRequest request{QString::fromStdString(received.method), QString::fromStdString(received.target)};
    for (const auto &[name, value] : received.headers)
        request.headers.set(QString::fromStdString(name), QString::fromStdString(value));
    request.body = QByteArray::fromStdString(received.body);
    // httplib parses multipart parts out of the body, so each is put back as a line: part "photo"
    // with file name "a.jpg" and content "xyz" becomes "photo|a.jpg|xyz".
    for (const auto &[name, part] : received.files)
        request.body += QByteArray::fromStdString(name + '|' + part.filename + '|' + part.content + '\n');
    return request;
}

} // namespace

struct LoopbackServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> isStopping = false;
    mutable std::mutex mutex;
    Handler handler;
    QList<HttpRequest> requests;

    void serve(const httplib::Request &received, httplib::Response &response) {
        const HttpRequest request = requestFrom(received);
        std::unique_lock lock(mutex);
        requests.append(request);
        const Handler answer = handler;
        // The copied handler runs without the lock, so a slow one does not hold up other requests,
        // and it may itself call `answerBy` or `requests`.
        lock.unlock();

        LoopbackReply reply = answer(request);
        if (reply.status != 206)
            const_cast<httplib::Request &>(received).ranges.clear();
        const std::string type = reply.headers.value("Content-Type").value_or("application/json").toStdString();
        reply.headers.set("Content-Type", std::nullopt);
        response.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            response.set_header(name.toStdString(), value.toStdString());

        if (!reply.cutAfter && !reply.stallAfter) {
            response.set_content(reply.body.toStdString(), type);
            return;
        }
        // Announces the full size but writes fewer bytes; returning false then makes httplib drop
        // the connection. With a body of 10 bytes and `cutAfter` 4, the client gets 4 of the
        // promised 10.
        response.set_content_provider(reply.body.size(), type, [this, reply](size_t, size_t, httplib::DataSink &sink) {
            sink.write(reply.body.constData(), reply.cutAfter ? *reply.cutAfter : *reply.stallAfter);
            while (reply.stallAfter && !isStopping && sink.is_writable())
                std::this_thread::sleep_for(2ms);
            return false;
        });
    }
};

LoopbackServer::LoopbackServer(LoopbackReply reply) : m_state(std::make_unique<State>()) {
    answerWith(std::move(reply));
    const httplib::Server::Handler serve = std::bind_front(&State::serve, m_state.get());
    auto &server = m_state->server;
    server.Get(".*", serve).Post(".*", serve).Put(".*", serve).Patch(".*", serve).Delete(".*", serve);
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // An idle connection would hold up stopping.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(1);
    server.set_tcp_nodelay(true);
    m_state->port = server.bind_to_any_port("127.0.0.1");
    m_state->thread = std::thread([&server] { server.listen_after_bind(); });
    // Stopping a server that does not run yet has no effect, so a destructor that came too early
    // would wait in `join` for ever.
    while (!server.is_running())
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    // Set first, to let stalled replies out of their loop; the listener's thread cannot end while
    // the pool still waits for them.
    m_state->isStopping = true;
    m_state->server.stop();
    m_state->thread.join();
}

void LoopbackServer::answerWith(LoopbackReply reply) {
    answerBy([reply = std::move(reply)](const HttpRequest &) { return reply; });
}

void LoopbackServer::answerBy(Handler handler) {
    const std::scoped_lock lock(m_state->mutex);
    m_state->handler = std::move(handler);
}

QString LoopbackServer::url(const QString &path) const {
    return u"http://127.0.0.1:%1"_s.arg(m_state->port) + path;
}

QList<HttpRequest> LoopbackServer::requests() const {
    const std::scoped_lock lock(m_state->mutex);
    return m_state->requests;
}

} // namespace qh::test
