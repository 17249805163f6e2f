#include "platform/http/NetworkThread.h"

#include "platform/Text.h"
#include "platform/http/HttpTransfer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>

#include <algorithm>

namespace qh {
namespace {

constexpr int kConnectionsPerManager = 6;

struct SystemProxyUnlessLoopback : QNetworkProxyFactory {
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        if (isLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

QNetworkAccessManager *newManagerOf(QObject *parent) {
    auto *manager = new QNetworkAccessManager(parent);
    manager->setProxyFactory(new SystemProxyUnlessLoopback);
    return manager;
}

} // namespace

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
        m_ownManagers = new QObject(m_context);
        m_context->moveToThread(m_thread);
        QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread->start();
        qAddPostRoutine([] { shared().shutDown(); });
    }
    return QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
}

QNetworkAccessManager &NetworkThread::availableManager() {
    for (auto *manager : m_context->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly)) {
        const auto replies = manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
        if (std::ranges::count_if(replies, &QNetworkReply::isRunning) < kConnectionsPerManager)
            return *manager;
    }
    return *newManagerOf(m_context);
}

QNetworkAccessManager *NetworkThread::newManager() {
    return newManagerOf(m_ownManagers);
}

void NetworkThread::shutDown() {
    {
        const std::scoped_lock lock(m_mutex);
        m_hasEnded = true;
    }
    // Aborting releases the workers that wait for a reply.
    QMetaObject::invokeMethod(m_context, [this] {
        for (auto *reply : m_context->findChildren<QNetworkReply *>())
            reply->abort();
        m_thread->quit();
    });
    m_thread->wait();
}

} // namespace qh
