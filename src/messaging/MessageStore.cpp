#include "messaging/MessageStore.h"

#include "platform/Home.h"
#include "platform/Log.h"

namespace qh {

const EntityClass &MessageChannel::entityClass() {
    using namespace mapping;
    static const auto description = describe<MessageChannel>(
        "message_channels",
        {
            plain("event", "event", &MessageChannel::event),
            plain("name", "name", &MessageChannel::name),
            plain("localRecipient", "local_recipient", &MessageChannel::localRecipient),
            plain("remoteRecipient", "remote_recipient", &MessageChannel::remoteRecipient),
            databaseDate("lastAccessDate", "last_access_date", &MessageChannel::lastAccessDate),
            databaseDate("lastMessageDate", "last_message_date", &MessageChannel::lastMessageDate),
        },
        {.dbUniqueFields = QStringList{"localRecipient", "name", "event"}});
    return description;
}

const EntityClass &MessageRecord::entityClass() {
    using namespace mapping;
    static const auto description = describe<MessageRecord>(
        "message_records", {
                               number("channel", "channel", &MessageRecord::channel),
                               plain("content", "content", &MessageRecord::content),
                               databaseDate("timestamp", "timestamp", &MessageRecord::timestamp),
                               number("timeToken", "time_token", &MessageRecord::timeToken),
                               plain("sender", "sender", &MessageRecord::sender),
                               number("sent", "sent", &MessageRecord::sent),
                           });
    return description;
}

KVQMessagingDataStore::KVQMessagingDataStore(const QString &path)
    : m_store(path.isEmpty() ? Home::privateDocumentsFolder() + u"/Messaging.sqlite"_s : path,
              ObjectStore::Protection::Encrypted) {}

MessageChannel::Ptr KVQMessagingDataStore::messageChannel(const QString &user, const QString &name,
                                                          const QString &event) {
    return m_store.fetchItems<MessageChannel>({{u"localRecipient"_s, user}, {u"name"_s, name}, {u"event"_s, event}})
        .value(0);
}

MessageChannel::List KVQMessagingDataStore::allMessageChannels(const QString &user, const QString &event) {
    return m_store.fetchItems<MessageChannel>({{u"localRecipient"_s, user}, {u"event"_s, event}});
}

MessageChannel::Ptr KVQMessagingDataStore::ensureMessageChannel(const QString &user, const QString &name,
                                                                const QString &event, const QString &remote,
                                                                MaybeError *error) {
    const std::scoped_lock lock(m_mutex);
    if (auto found = messageChannel(user, name, event))
        return found;
    logDebug("Channel %@ does not exist in our offline store. Creating.", name);
    auto channel = std::make_shared<MessageChannel>();
    channel->localRecipient = user;
    channel->name = name;
    channel->event = event;
    channel->remoteRecipient = remote;
    if (MaybeError failed = m_store.save(*channel)) {
        if (error)
            *error = failed;
        return nullptr;
    }
    return channel;
}

MaybeError KVQMessagingDataStore::updateLastAccessDate(const QDateTime &date, const QString &user, const QString &name,
                                                       const QString &event) {
    const std::scoped_lock lock(m_mutex);
    const auto channel = messageChannel(user, name, event);
    if (!channel)
        return Error{kKVQMessagingManagerErrorDomain, kKVQMessagingErrorNoChannel, {}, {}};
    channel->lastAccessDate = date;
    MaybeError error = m_store.save(*channel);
    if (error)
        logDebug("CoreData error while saving: %@", error->description());
    return error;
}

MessageRecord::List KVQMessagingDataStore::allMessages(const MessageChannel &channel) {
    if (!channel.pk)
        return {};
    return m_store.fetchItems<MessageRecord>({{u"channel"_s, *channel.pk}},
                                             {{u"timestamp"_s, true}, {u"timeToken"_s, true}});
}

bool KVQMessagingDataStore::storeMessage(MessageChannel &channel, const KVQMessage &message, MaybeError *error) {
    const std::scoped_lock lock(m_mutex);
    if (!channel.pk)
        return false;
    Criteria same = {{u"channel"_s, *channel.pk}};
    if (message.timeToken)
        same.insert(u"timeToken"_s, *message.timeToken);
    else
        same.insert(u"timestamp"_s, message.date);
    if (m_store.countOfItems<MessageRecord>(same).value_or(0) > 0)
        return false;
    MessageRecord record;
    record.channel = channel.pk;
    record.content = message.text;
    record.timestamp = message.date;
    record.timeToken = message.timeToken;
    record.sender = message.senderId;
    MaybeError failed = m_store.save(record);
    if (!failed && (!channel.lastMessageDate || *channel.lastMessageDate < message.date)) {
        channel.lastMessageDate = message.date;
        failed = m_store.save(channel);
    }
    if (failed) {
        logDebug("CoreData error while saving: %@", failed->description());
        if (error)
            *error = failed;
        return false;
    }
    return true;
}

qsizetype KVQMessagingDataStore::numberOfUnviewedMessages(const MessageChannel &channel, const QString &user) {
    if (channel.lastAccessDate && channel.lastMessageDate && *channel.lastAccessDate > *channel.lastMessageDate)
        return 0;
    return numberOfNewMessages(channel, user, channel.lastAccessDate);
}

qsizetype KVQMessagingDataStore::numberOfNewMessages(const MessageChannel &channel, const QString &user,
                                                     const std::optional<QDateTime> &since) {
    qsizetype count = 0;
    for (const auto &record : allMessages(channel)) {
        if (record->sender != user && (!since || (record->timestamp && *record->timestamp >= *since)))
            ++count;
    }
    return count;
}

KVQMessage KVQMessagingDataStore::messageWithMessageRecord(const MessageRecord &record, const MessageChannel &channel) {
    KVQMessage message = KVQMessage::messageWithText(
        record.content.value_or(QString()), record.sender.value_or(QString()),
        channel.remoteRecipient.value_or(QString()), record.timestamp, channel.event.value_or(QString()));
    message.status = record.sent.value_or(0) ? KVQMessageStatus::Sent : KVQMessageStatus::Failed;
    message.timeToken = record.timeToken;
    return message;
}

} // namespace qh
