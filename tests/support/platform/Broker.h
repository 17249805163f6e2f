#pragma once

#include "platform/chat/ChatTransport.h"

#include <QTemporaryDir>

#include <optional>
#include <vector>

class QProcess;

namespace qh::test {

/// Runs a chat broker with a message store on free loopback ports and a temporary folder, for as long as it lives:
/// one server, or a cluster of several that keeps every message on each. Its folder holds "broker.json", which tells
/// the chat service where the broker is and how to grant rights.
class Broker {
public:
    /// Rights of one user: the channels it may read (live and history) and those it may publish on, under its name.
    struct User {
        QString name;
        QString secret;
        QStringList readable;
        QStringList writable;
    };

    explicit Broker(int servers = 1);
    ~Broker();

    /// Every server's address, separated by commas.
    QString url() const;
    QString folder() const { return m_folder.path(); }
    /// Ends every server, as a crash would; `start` brings them back with their ports and their stored messages.
    void stop();
    void start();
    /// Ends one server of a cluster, as a crash would.
    void stopServer(int index);
    /// The server to which the user has a connection, if any.
    std::optional<int> serverOf(const QString &user) const;

    /// Replaces every user's rights and waits until every running server has taken them up.
    void grant(const QList<User> &users) const;
    ChatCredentials credentials(const User &user) const { return {url(), user.name, user.secret, user.name}; }

private:
    struct Server;

    void writeSettings() const;
    /// Starts the servers that do not run and waits until they serve; `mayMovePorts` lets them take other ports when
    /// one was taken.
    void launch(bool mayMovePorts);
    /// Makes the message store's stream, trying again while the broker answers that it is not ready for it.
    void makeStream() const;
    void reload(const Server &server) const;

    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<Server>> m_servers;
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
