#include "messaging/KVQMessagingChannel.h"

#include "foundation/strings/Strings.h"

namespace qh {

void KVQConnectionChannel::updateStatuses(const Value &users) {
    for (const Value &user : users.toArray()) {
        const QString oid = lf_coalesceString(user[u"oid"_s]);
        if (oid == local.oid)
            local.status = messagingStatus(user[u"status"_s]);
        else if (oid == remote.oid)
            remote.status = messagingStatus(user[u"status"_s]);
    }
}

std::shared_ptr<KVQConnectionChannel> KVQConnectionChannel::fromEntry(const Value &entry, const QString &userOid) {
    const QString name = lf_coalesceString(entry[u"channel_oid"_s]);
    if (name.isEmpty())
        return nullptr;
    auto channel = std::make_shared<KVQConnectionChannel>();
    channel->name = name;
    for (const Value &user : entry[u"users"_s].toArray()) {
        KVQMessagingChannelUser participant{lf_coalesceString(user[u"oid"_s]), messagingStatus(user[u"status"_s])};
        (participant.oid == userOid ? channel->local : channel->remote) = participant;
    }
    return channel;
}

std::shared_ptr<KVQEventChannel> KVQEventChannel::channelWithEvent(const Event::Ptr &event) {
    if (!event || !event->oid || event->oid->isEmpty())
        return nullptr;
    auto channel = std::make_shared<KVQEventChannel>();
    channel->event = event;
    channel->name = *event->oid;
    return channel;
}

bool KVQEventChannel::addConnectionChannel(const std::shared_ptr<KVQConnectionChannel> &channel) {
    if (!channel || channel->remote.oid.isEmpty() || m_connections.contains(channel->remote.oid))
        return false;
    m_connections[channel->remote.oid] = channel;
    return true;
}

std::shared_ptr<KVQConnectionChannel> KVQEventChannel::channelWithRecipient(const QString &remoteOid) const {
    const auto found = m_connections.find(remoteOid);
    return found == m_connections.end() ? nullptr : found->second;
}

std::shared_ptr<KVQConnectionChannel> KVQEventChannel::connectionChannelNamed(const QString &name) const {
    for (const auto &[oid, channel] : m_connections) {
        if (channel->name == name)
            return channel;
    }
    return nullptr;
}

QList<std::shared_ptr<KVQConnectionChannel>> KVQEventChannel::connectionChannels() const {
    QList<std::shared_ptr<KVQConnectionChannel>> channels;
    for (const auto &[oid, channel] : m_connections)
        channels << channel;
    return channels;
}

} // namespace qh
