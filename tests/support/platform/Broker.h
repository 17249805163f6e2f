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
    ChatCredentials credentials(const User &user) const { return {url(), user.name, user.secret, user.name}; }

private:
    void writeSettings() const;
    /// Starts the broker and waits until it serves; `mayMovePorts` lets it take other ports when one was taken.
    void launch(bool mayMovePorts);
    /// Makes the message store's stream, trying again while the broker answers that it is not ready for it.
    void makeStream() const;
    void reload() const;

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    int m_monitorPort = 0;
    QString m_adminSecret;
};

/// A connection to the broker that keeps what it is told, and waits for the answers to what it asks.
struct ChatClient {
    explicit ChatClient(const ChatCredentials &credentials);

    ChatStatusEvent::Category subscribe(const QStringList &channels);
    MaybeError publish(const QString &channel, const QByteArray &payload);
    QList<ChatHistoryPage> history(const QString &channel, std::optional<qint64> start = {},
                                   std::optional<qint64> end = {});

    std::shared_ptr<ChatTransport> transport;
    QList<ChatMessageEvent> messages;
    QList<ChatStatusEvent> statuses;
    Lifetime lifetime;
};

} // namespace qh::test
