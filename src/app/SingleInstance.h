#pragma once

#include "app/KVQAppDelegate.h"

#include <QLocalServer>
#include <QLockFile>

namespace qh {

/// Lets one process use a home, and has later ones hand over what they were started for.
class SingleInstance {
public:
    SingleInstance();

    /// Answers whether this process has the home to itself now.
    bool claim();
    /// Answers whether the process that has the home took the request.
    bool handOver(const LaunchOptions &options) const;

    Signal<LaunchOptions> received;

private:
    void acceptConnection();

    QLockFile m_lock;
    QLocalServer m_server;
    QString m_serverName;
};

} // namespace qh
