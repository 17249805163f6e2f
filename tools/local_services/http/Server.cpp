#include "http/Server.h"

#include <QDateTime>
#include <QLocale>

#include <httplib.h>

namespace qh::services {
namespace {

constexpr char kLoopback[] = "127.0.0.1";

/// Stalled and idle connections keep their threads, so a pool of fixed size would run dry.
struct ThreadPerConnection : httplib::TaskQueue {
    void enqueue(std::function<void()> job) override { std::thread(std::move(job)).detach(); }
    void shutdown() override {}
};

Request requestFrom(const httplib::Request &raw) {
    Request request{raw.method, raw.path};
    for (const auto &[name, value] : raw.params)
        request.query[name] = value;
    // The fields of a multipart form, as those of a plain one.
    for (const auto &[name, part] : raw.files) {
        if (part.filename.empty())
            request.query[name] = part.content;
        else
            request.files[name] = {part.filename, part.content_type, part.content};
    }
    for (const auto &[name, value] : raw.headers)
        request.headers[QByteArray::fromStdString(name).toLower().toStdString()] = value;
    if (Json body = Json::parse(raw.body, nullptr, false); body.is_object())
        request.body = std::move(body);
    return request;
}

std::string httpDate(qint64 seconds) {
    return QLocale::c()
        .toString(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), "ddd, dd MMM yyyy HH:mm:ss 'GMT'")
        .toStdString();
}

/// What becomes of a body after its first `at` bytes.
struct Pause {
    size_t at = std::string::npos;
    enum class Then { Close, Hold, Trickle } then = Then::Close;
    std::function<bool(std::optional<std::chrono::milliseconds>)> awaitRelease;
};

/// Well within any client's idle time-out, however loaded the machine.
constexpr std::chrono::milliseconds kTrickleInterval{1000};

using Exclusively = std::function<void(const std::function<void()> &)>;

/// The whole body of a reply that is made in pieces.
void makeWhole(Reply &reply, const Exclusively &exclusively) {
    for (bool more = bool(reply.pieces); more;)
        exclusively([&] { more = reply.pieces(reply.body); });
    reply.pieces = nullptr;
}

void send(Reply reply, httplib::Response &response, Pause pause, const Exclusively &exclusively) {
    response.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        response.set_header(name, value);
    // Replies of these statuses have no body, so bytes sent after one would be read as the start of the next reply.
    const bool mayHaveBody = reply.status >= 200 && reply.status != 204 && reply.status != 304;
    if (reply.pieces && mayHaveBody && pause.at == std::string::npos) {
        response.set_chunked_content_provider(
            reply.type, [pieces = std::move(reply.pieces), exclusively](size_t, httplib::DataSink &sink) {
                std::string piece;
                bool more = false;
                exclusively([&] { more = pieces(piece); });
                if (!piece.empty() && !sink.write(piece.data(), piece.size()))
                    return false;
                if (!more)
                    sink.done();
                return true;
            });
        return;
    }
    // A fault that cuts a body at a byte needs the whole of it.
    makeWhole(reply, exclusively);
    if (reply.body.empty() || !mayHaveBody)
        return;
    const size_t size = reply.body.size();
    response.set_content_provider(size, reply.type,
                                  [body = std::move(reply.body), pause = std::move(pause),
                                   released = false](size_t offset, size_t, httplib::DataSink &sink) mutable {
                                      if (offset >= pause.at && !released) {
                                          using enum Pause::Then;
                                          if (pause.then == Close)
                                              return false;
                                          // The last byte waits for the release, so that the body never ends before it.
                                          if (pause.then == Hold || offset + 1 == body.size())
                                              released = pause.awaitRelease({});
                                          else if (!(released = pause.awaitRelease(kTrickleInterval)))
                                              return sink.write(body.data() + offset, 1);
                                      }
                                      const size_t end = offset < pause.at && !released
                                                             ? std::min(pause.at, body.size())
                                                             : body.size();
                                      return sink.write(body.data() + offset, end - offset);
                                  });
}

} // namespace

class Server::Listener : public httplib::Server {
public:
    /// The library's backlog of 5 makes a burst of connections wait for a second.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

Server::Server(int port) : m_listener(std::make_unique<Listener>()) {
    m_listener->new_task_queue = [] { return new ThreadPerConnection; };
    m_listener->set_tcp_nodelay(true).set_keep_alive_max_count(1000).set_keep_alive_timeout(30);
    // The default would let a second program share the port.
    m_listener->set_socket_options([](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });

    const int bound =
        port == 0 ? m_listener->bind_to_any_port(kLoopback) : (m_listener->bind_to_port(kLoopback, port) ? port : -1);
    if (bound < 0)
        throw std::runtime_error("Cannot listen on port " + std::to_string(port));
    m_listener->widenBacklog();
    m_origin = std::string("http://") + kLoopback + ':' + std::to_string(bound);
}

Server::~Server() = default;

void Server::setClock(std::function<qint64()> clock) {
    m_clock = std::move(clock);
}

void Server::exclusively(const std::function<void()> &job) {
    const std::lock_guard lock(m_handlerMutex);
    job();
}

void Server::run(const std::function<void()> &afterRequest) {
    // Dated while no handler runs, so that no reply is dated before a change that it holds.
    const auto dated = [&](Reply reply) {
        if (!reply.headers.contains("Date"))
            reply.headers["Date"] = httpDate(m_clock());
        return reply;
    };
    const auto answer = [&](const Request &request) {
        std::unique_lock lock(m_handlerMutex);
        Reply reply = m_router.answer(request);
        afterRequest();
        if (reply.made) {
            lock.unlock();
            reply = std::exchange(reply.made, nullptr)();
            lock.lock();
        }
        return dated(std::move(reply));
    };
    const auto serve = [&](const httplib::Request &raw, httplib::Response &response) {
        // The library would apply a range to any reply, whatever If-Range says.
        const_cast<httplib::Request &>(raw).ranges.clear();
        const Request request = requestFrom(raw);
        const Exclusively exclusively = [this](const std::function<void()> &job) { this->exclusively(job); };
        if (request.path.starts_with("/control/"))
            return send(answer(request), response, {}, exclusively);

        const std::optional<Fault> fault = m_traffic.faultFor(request);
        const auto does = [&](Fault::Action action) { return fault && fault->action == action; };
        Pause pause{.awaitRelease = m_traffic.releaseWaiter()};
        Reply reply = does(Fault::Action::Answer) ? Reply{fault->status, fault->type, fault->body} : answer(request);
        if (does(Fault::Action::Answer))
            exclusively([&] { reply = dated(std::move(reply)); });
        if (fault && !fault->date.empty())
            reply.headers["Date"] = fault->date;
        if (does(Fault::Action::Replace)) {
            reply.status = fault->status;
            reply.type = fault->type;
            reply.body = fault->body;
            reply.pieces = {};
        }
        m_traffic.log(request, reply.status);

        if (does(Fault::Action::CutOff)) {
            makeWhole(reply, exclusively);
            pause.at = fault->bytes.value_or(reply.body.size() / 2);
        } else if (does(Fault::Action::Stall) && fault->bytes) {
            pause.at = *fault->bytes;
            pause.then = fault->trickle ? Pause::Then::Trickle : Pause::Then::Hold;
        } else if (does(Fault::Action::Stall)) {
            pause.awaitRelease({});
        }
        send(std::move(reply), response, std::move(pause), exclusively);
    };
    // The library would refuse a form without fields, which a client sends when it has nothing to say yet.
    const auto serveWithBody = [&](const httplib::Request &raw, httplib::Response &response,
                                   const httplib::ContentReader &read) {
        auto &filled = const_cast<httplib::Request &>(raw);
        if (raw.is_multipart_form_data()) {
            std::string field;
            read(
                [&](const httplib::MultipartFormData &part) {
                    field = part.name;
                    filled.files.emplace(part.name, part);
                    return true;
                },
                [&](const char *data, size_t length) {
                    if (const auto part = filled.files.find(field); part != filled.files.end())
                        part->second.content.append(data, length);
                    return true;
                });
        } else {
            read([&](const char *data, size_t length) {
                filled.body.append(data, length);
                return true;
            });
            // The fields of a plain form, as the library gives them to a handler that has it read the body.
            if (raw.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
                httplib::detail::parse_query_text(filled.body, filled.params);
        }
        serve(raw, response);
    };
    m_listener->Get(".*", serve).Post(".*", serveWithBody).Put(".*", serveWithBody).Delete(".*", serve);
    m_listener->listen_after_bind();
}

} // namespace qh::services
