#pragma once

#include "http/Traffic.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace qh::services {

/// Speaks HTTP on the loopback interface. Each connection has a thread, but handlers run one at a time.
class Server {
public:
    /// Binds the port, or a free one for 0. Throws when it cannot.
    explicit Server(int port);
    ~Server();

    const std::string &origin() const { return m_origin; }
    Router &router() { return m_router; }

    /// Serves until the process ends. `afterRequest` runs after every handler, before its reply is sent.
    void run(const std::function<void()> &afterRequest);
    /// The time of the "Date" of every reply, in seconds since the epoch: the system's unless set. It is asked while no
    /// handler runs.
    void setClock(std::function<qint64()> clock);
    /// Runs a job while no handler runs.
    void exclusively(const std::function<void()> &job);

private:
    class Listener;

    std::unique_ptr<Listener> m_listener;
    std::string m_origin;
    Router m_router;
    Traffic m_traffic{m_router};
    std::mutex m_handlerMutex;
    std::function<qint64()> m_clock = [] { return QDateTime::currentSecsSinceEpoch(); };
};

} // namespace qh::services
