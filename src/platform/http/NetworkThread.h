#pragma once

#include <functional>
#include <mutex>

class QNetworkAccessManager;
class QObject;
class QThread;

namespace qh {

/// The thread on which all transfers run. It starts on first use and ends with the application.
class NetworkThread {
public:
    static NetworkThread &shared();

    /// False when the thread has ended for good.
    bool post(std::function<void()> job);

    /// A manager with a connection to spare. Qt opens at most six to a host and lets further requests wait, which
    /// would run down their time-outs. Network thread only.
    QNetworkAccessManager &availableManager();
    /// A manager of one's own, with no connection open, for a request that must not go on one that is already open.
    /// Delete it once its reply has ended. Network thread only.
    QNetworkAccessManager *newManager();

private:
    void shutDown();

    std::mutex m_mutex;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;
    /// Parent of the managers that `newManager` gives, which are no managers to share.
    QObject *m_ownManagers = nullptr;
    bool m_hasEnded = false;
};

} // namespace qh
