#pragma once

#include <functional>
#include <mutex>

class QObject;
class QThread;

namespace qh {

class NetworkConnections;

/// The thread on which all transfers run. It starts on first use and ends with the application.
class NetworkThread {
public:
    static NetworkThread &shared();

    /// False when the thread has ended for good.
    bool post(std::function<void()> job);

    /// The network engine's connections on this thread, made on first use; null when the engine cannot be loaded.
    /// Network thread only.
    NetworkConnections *connections();

private:
    void shutDown();

    std::mutex m_mutex;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;
    NetworkConnections *m_connections = nullptr;
    bool m_hasEnded = false;
};

} // namespace qh
