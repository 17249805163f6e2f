#pragma once

#include "app/KVQAppDelegate.h"

#include <QLockFile>

#include <memory>

namespace qh {

class LocalListener;

/// Lets one process use a home, and has later ones hand over what they were started for.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    /// Answers whether this process has the home to itself now.
    bool claim();
    /// Takes the requests of later processes from now on, once claimed. Until then they wait a while.
    void listen();
    /// Answers whether the process that has the home took the request.
    bool handOver(const LaunchOptions &options) const;

    Signal<LaunchOptions> received;

private:
    QLockFile m_lock;
    QString m_serverName;
    std::unique_ptr<LocalListener> m_listener;
};

} // namespace qh
