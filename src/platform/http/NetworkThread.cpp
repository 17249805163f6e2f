/*
 * Runs posted jobs in order on one thread, which the first `post` starts, and ends it with the
 * application. `m_mutex` guards the start and the end; `m_connections` has no lock, so
 * `connections` must be called from a job on that thread.
 */
#include "platform/http/NetworkThread.h"

#include "platform/Text.h"
#include "platform/http/NetworkEngine.h"

#include <QCoreApplication>
#include <QThread>

namespace qh {

NetworkThread &NetworkThread::shared() {
    static auto *instance = new NetworkThread;
    return *instance;
}

bool NetworkThread::post(std::function<void()> job) {
    const std::scoped_lock lock(m_mutex);
    if (m_hasEnded)
        return false;
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(u"network"_s);
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread->start();
        qAddPostRoutine([] { shared().shutDown(); });
    }
    return QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
}

NetworkConnections *NetworkThread::connections() {
    if (!m_connections) {
        if (NetworkEngine *engine = NetworkEngine::shared())
            m_connections = engine->newConnections(m_context);
    }
    return m_connections;
}

void NetworkThread::shutDown() {
    {
        // Set before the last job is queued, so that no posted job follows it, and unlocked before
        // the wait, since a running job that posts would otherwise block for good.
        const std::scoped_lock lock(m_mutex);
        m_hasEnded = true;
    }
    // Aborting releases the workers that wait for a reply.
    QMetaObject::invokeMethod(m_context, [this] {
        if (m_connections)
            m_connections->abortAll();
        m_thread->quit();
    });
    m_thread->wait();
}

} // namespace qh
