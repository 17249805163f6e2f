#pragma once

#include "platform/chat/ChatTransport.h"

#include <QTemporaryDir>

class QProcess;

namespace qh::test {

/// Runs a chat broker with a message store on free loopback ports and a temporary folder, for as long as it lives.
/// Its folder holds "broker.json", which tells the chat service where the broker is and how to grant rights.
class Broker {
public:
    /// Rights of one user: the channels it may read (live and history) and those it may publish on.
    struct User {
        QString name;
        QString secret;
        QStringList readable;
        QStringList writable;
    };

    Broker();
    ~Broker();

    QString url() const;
    QString folder() const { return m_folder.path(); }
    /// Ends the broker, as a crash would; `start` brings it back with its port and its stored messages.
    void stop();
    void start();

    /// Replaces every user's rights and waits until the running broker has taken them up.
    void grant(const QList<User> &users) const;
    ChatCredentials credentials(const User &user) const { return {url(), user.name, user.secret}; }

private:
    void reload() const;

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    int m_monitorPort = 0;
    QString m_adminSecret;
};

} // namespace qh::test
