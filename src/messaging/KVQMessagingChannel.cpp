/*
 * Turns the chat service's entries into conversations and keeps those of one event session. An
 * entry becomes a channel in fromEntry, and addConnectionChannel then decides whether the session
 * holds it. The held channels are shared pointers, so a status changed through updateStatuses is
 * seen by whoever else has the same channel.
 */
#include "messaging/KVQMessagingChannel.h"

#include "foundation/OutsideValues.h"
#include "platform/Log.h"

namespace qh {

// A participant missing from the list keeps the old status, while one listed with an unrecognised
// status becomes Unknown.
void KVQConnectionChannel::updateStatuses(const Value &users) {
    for (const Value::Object &user : outside::objects(users, u"a conversation's participants")) {
        const MaybeText oid = outside::id(user.value(u"oid"_s));
        if (oid == local.oid)
            local.status = messagingStatus(user.value(u"status"_s));
        else if (oid == remote.oid)
            remote.status = messagingStatus(user.value(u"status"_s));
    }
}

// A channel can come back with an empty local or remote, so callers must check remote.oid. With
// user A and the participants A, B, C, local is A and remote ends as C.
std::shared_ptr<KVQConnectionChannel> KVQConnectionChannel::fromEntry(const Value &entry, const QString &userOid) {
    const MaybeText name = outside::id(entry[u"channel_oid"_s]);
    if (!name)
        return nullptr;
    auto channel = std::make_shared<KVQConnectionChannel>();
    channel->name = *name;
    for (const Value::Object &user : outside::objects(entry[u"users"_s], u"a conversation's participants")) {
        // A participant without an oid is nobody to talk to, and takes no one's place.
        const MaybeText oid = outside::id(user.value(u"oid"_s));
        if (!oid) {
            logWarn("A participant without an oid in the conversation \"%@\" was passed over", *name);
            continue;
        }
        KVQMessagingChannelUser participant{*oid, messagingStatus(user.value(u"status"_s))};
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
    // A channel is one conversation: held already with someone else, it is not held a second time.
    if (connectionChannelNamed(channel->name))
        return false;
    // The key is a copy of the remote oid, so that oid must not change while the channel is held.
    m_connections[channel->remote.oid] = channel;
    return true;
}

std::shared_ptr<KVQConnectionChannel> KVQEventChannel::channelWithRecipient(const QString &remoteOid) const {
    const auto found = m_connections.find(remoteOid);
    return found == m_connections.end() ? nullptr : found->second;
}

// The map is keyed by remote oid, so names are searched one by one; addConnectionChannel admits no
// name twice, so the first match is the only one.
std::shared_ptr<KVQConnectionChannel> KVQEventChannel::connectionChannelNamed(const QString &name) const {
    for (const auto &[oid, channel] : m_connections) {
        if (channel->name == name)
            return channel;
    }
    return nullptr;
}

// Ordered by remote oid, not by latest message. The list is a copy, so channels added later do not
// disturb a caller's loop.
QList<std::shared_ptr<KVQConnectionChannel>> KVQEventChannel::connectionChannels() const {
    QList<std::shared_ptr<KVQConnectionChannel>> channels;
    for (const auto &[oid, channel] : m_connections)
        channels << channel;
    return channels;
}

} // namespace qh
