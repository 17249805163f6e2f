#pragma once

#include "messaging/KVQMessage.h"
#include "model/event/Event.h"

#include <map>

namespace qh {

/// The conversation between the user and one other attendee.
struct KVQConnectionChannel {
    QString name;
    KVQMessagingChannelUser local;
    KVQMessagingChannelUser remote;

    /// Sets the statuses of the participants that the chat service lists ("users": [{"oid", "status"}]).
    void updateStatuses(const Value &users);
    /// Made from an entry of the chat service, {"channel_oid", "users"}; the member with the user's oid is `local`,
    /// the last other one `remote`. Null without a name.
    static std::shared_ptr<KVQConnectionChannel> fromEntry(const Value &entry, const QString &userOid);
};

/// The session's own channel, named by the event's oid, with the user's targeted channel and the conversations.
class KVQEventChannel {
public:
    /// Null for an event without an oid.
    static std::shared_ptr<KVQEventChannel> channelWithEvent(const Event::Ptr &event);

    Event::Ptr event;
    QString name;
    QString userChannel;

    /// Keeps the first channel for each remote participant, and each channel once; one without a remote oid is not
    /// kept.
    bool addConnectionChannel(const std::shared_ptr<KVQConnectionChannel> &channel);
    std::shared_ptr<KVQConnectionChannel> channelWithRecipient(const QString &remoteOid) const;
    std::shared_ptr<KVQConnectionChannel> connectionChannelNamed(const QString &name) const;
    QList<std::shared_ptr<KVQConnectionChannel>> connectionChannels() const;

private:
    std::map<QString, std::shared_ptr<KVQConnectionChannel>> m_connections;
};

} // namespace qh
