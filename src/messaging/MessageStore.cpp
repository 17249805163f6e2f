/*
 * Keeps one device's copy of the conversations and their messages in a SQLite file, and answers
 * what is stored, what is still on its way and what is unread. A conversation has to be saved
 * before messages can go under it, since its key ties them to it. A message of the user's may
 * first be kept without a broker time and marked unsent; when the broker's copy is stored, the
 * same commit deletes that earlier record. The methods that read a conversation and then save it
 * again hold one mutex from the read to the write, so that neither of its two dates is overwritten
 * from a stale copy.
 */
#include "messaging/MessageStore.h"

#include "database/DatabaseTimestamp.h"
#include "platform/Clock.h"
#include "platform/Home.h"
#include "platform/Log.h"

namespace qh {

const EntityClass &MessageChannel::entityClass() {
    using namespace mapping;
    // Built once, at the first call, and shared from then on. The unique fields are the three that
    // messageChannel looks a conversation up by, so the same channel name can be stored separately
    // for another local user or another event.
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
    // Two fields may be empty: timeToken while a message is on its way, and sent in records older
    // than that mark. Readers have to allow for both, as messageWithMessageRecord does.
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

namespace {

QString storeFile(const QString &path) {
    return path.isEmpty() ? Home::privateDocumentsFolder() + u"/Messaging.sqlite"_s : path;
}

} // namespace

// A store whose file gives no queue is still constructed, but with m_isOpen false and nothing set
// up. The journal mode and the indexes bear on speed and not on results, so a failure there is
// logged and the store is used all the same.
KVQMessagingDataStore::KVQMessagingDataStore(const QString &path)
    : m_store(storeFile(path), ObjectStore::Protection::Encrypted) {
    // The broker keeps every conversation, and the session reads on from the last stored message, so a commit need
    // not wait for the disk: one lost to a crash comes back with the next session.
    KVQDatabaseQueue queue = m_store.queueFor(MessageRecord::entityClass());
    m_isOpen = bool(queue);
    if (!m_isOpen)
        return;
    queue.inDatabase([](KVQDatabase &db) {
        if (!db.executeStatements(u"PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"_s))
            logDebug("The message store keeps its own journal: %@", db.lastError());
        // A conversation's messages are read, counted and told apart by its key and their broker time.
        if (!db.executeStatements(u"CREATE INDEX IF NOT EXISTS message_records_by_channel "
                                  "ON message_records (channel, time_token)"_s))
            logDebug("The message store has no index of its messages: %@", db.lastError());
        // The few of the user's that are on their way are found without reading a long conversation.
        if (!db.executeStatements(u"CREATE INDEX IF NOT EXISTS message_records_on_their_way "
                                  "ON message_records (channel, sent)"_s))
            logDebug("The message store has no index of the messages on their way: %@", db.lastError());
    });
    // Runs while the store is still being constructed, when no other thread can have it, and so
    // takes no lock.
    bringBackDatesFarAhead(Clock::now());
    logDebug("Core Data configured for %@", storeFile(path));
}

void KVQMessagingDataStore::bringBackDatesFarAhead(const QDateTime &now) {
    // A file may hold a message dated far ahead by its sender's app, and the read mark that it became, from before such
    // a date was held to the broker's: both would hold back every later message for good. The message takes the
    // broker's time, and the mark the latest of its conversation's messages, or now.
    m_store.queueFor(MessageChannel::entityClass());
    // The cutoff is in the stored text form, because the queries and the comparison below compare
    // dates as text. The day of slack leaves alone dates that are ahead by no more than a lagging
    // clock or two would explain.
    const QString aDayAhead = databaseTimestamp(now.addDays(1));
    const Value::Object cutoff = {{u"cutoff"_s, aDayAhead}};
    const bool committed =
        m_store.queueFor(MessageRecord::entityClass()).inTransaction([&](KVQDatabase &db, bool &rollback) {
            // The three steps build on one another: messages first, then each conversation's last
            // date, then the read marks. Say it is 10 May 12:00 and a message dated 2031 has a
            // broker time of 9 May 18:00. The message and its conversation's date become 9 May
            // 18:00, and a read mark of 2031 becomes 10 May 12:00, the later of now and the
            // message.
            for (const Value::Object &row : db.resultsForQuery(u"select pk, timestamp, time_token from message_records "
                                                               "where timestamp > :cutoff and time_token is not null"_s,
                                                               cutoff)) {
                const auto stored = dateFromRealtimeTimeToken(row.value(u"time_token"_s).toInteger());
                const QString brokers = stored ? databaseTimestamp(*stored) : QString();
                // A date is only ever moved back. A broker time that gives no date, or one no
                // earlier than the stored date, leaves the message as it is.
                if (brokers.isEmpty() || brokers >= row.value(u"timestamp"_s).toText())
                    continue;
                if (!db.executeUpdate(u"update message_records set timestamp = :date where pk = :pk"_s,
                                      {{u"date"_s, brokers}, {u"pk"_s, row.value(u"pk"_s)}}))
                    return void(rollback = true);
            }
            const QString latest = u"(select max(timestamp) from message_records r where r.channel = "
                                   "message_channels.pk and r.sent != 0)"_s;
            // Reads the dates that the loop above has just corrected, which it can because both
            // run in the same transaction.
            if (!db.executeUpdate(u"update message_channels set last_message_date = "_s + latest +
                                      u" where last_message_date > :cutoff"_s,
                                  cutoff))
                return void(rollback = true);
            for (const Value::Object &row : db.resultsForQuery(
                     u"select pk, "_s + latest + u" as latest from message_channels where last_access_date > :cutoff"_s,
                     cutoff)) {
                const auto last = parseDatabaseTimestamp(row.value(u"latest"_s).toText().toStdString());
                // The extra millisecond puts the mark strictly after the last message, because a
                // message dated exactly at the mark still counts as unread. With a last message at
                // 12:00:00.000, later than now, the mark becomes 12:00:00.001 and the count is 0.
                const QDateTime mark = last ? std::max(now, last->addMSecs(1)) : now;
                if (!db.executeUpdate(u"update message_channels set last_access_date = :date where pk = :pk"_s,
                                      {{u"date"_s, databaseTimestamp(mark)}, {u"pk"_s, row.value(u"pk"_s)}}))
                    return void(rollback = true);
            }
        });
    // After a rollback the dates stay as they were and the store opens nonetheless; the next
    // opening tries again.
    if (!committed)
        logError("The message store's dates far ahead could not be brought back");
}

std::shared_ptr<KVQMessagingDataStore> KVQMessagingDataStore::open(const QString &path) {
    // The constructor cannot answer that it failed, so the flag is checked here and callers get
    // null instead of a store without a database.
    auto store = std::make_shared<KVQMessagingDataStore>(path);
    if (store->m_isOpen)
        return store;
    logError("Failed to create Persistent Store Coordinator");
    return nullptr;
}

MessageChannel::Ptr KVQMessagingDataStore::messageChannel(const QString &user, const QString &name,
                                                          const QString &event) {
    // With no match the list is empty and value(0) gives a null pointer, so callers must check the
    // result.
    return m_store.fetchItems<MessageChannel>({{u"localRecipient"_s, user}, {u"name"_s, name}, {u"event"_s, event}})
        .value(0);
}

MessageChannel::List KVQMessagingDataStore::allMessageChannels(const QString &user, const QString &event) {
    return m_store.fetchItems<MessageChannel>({{u"localRecipient"_s, user}, {u"event"_s, event}});
}

MessageChannel::Ptr KVQMessagingDataStore::messageChannelWith(const QString &user, const QString &remote,
                                                              const QString &event) {
    return m_store
        .fetchItems<MessageChannel>({{u"localRecipient"_s, user}, {u"remoteRecipient"_s, remote}, {u"event"_s, event}})
        .value(0);
}

// Looking up and creating happen under one lock, so two threads that ask for the same conversation
// do not both create it. A conversation that is found comes back as stored, with `remote` ignored.
// `created` is set on success and failure alike, while `error` is written only when saving fails,
// together with a null result.
MessageChannel::Ptr KVQMessagingDataStore::ensureMessageChannel(const QString &user, const QString &name,
                                                                const QString &event, const QString &remote,
                                                                MaybeError *error, bool *created) {
    const std::scoped_lock lock(m_mutex);
    if (created)
        *created = false;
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
    if (created)
        *created = true;
    return channel;
}

MaybeError KVQMessagingDataStore::updateLastAccessDate(const QDateTime &date, const QString &user, const QString &name,
                                                       const QString &event) {
    // Held over the read and the save: a message stored in between would otherwise have its
    // lastMessageDate put back by this older copy.
    const std::scoped_lock lock(m_mutex);
    const auto channel = messageChannel(user, name, event);
    if (!channel)
        return Error{kKVQMessagingManagerErrorDomain, kKVQMessagingErrorNoChannel, {}, {}};
    // Taken as given, without a comparison, so an earlier date replaces a later one and makes
    // messages unread again.
    channel->lastAccessDate = date;
    MaybeError error = m_store.save(*channel);
    if (error)
        logError("%@ returned error on saving to context: %@", "updateLastAccessDate", error->description());
    return error;
}

MessageRecord::List KVQMessagingDataStore::allMessages(const MessageChannel &channel) {
    if (!channel.pk)
        return {};
    // Includes the messages still on their way. Those with equal dates are put in order by their
    // broker time.
    return m_store.fetchItems<MessageRecord>({{u"channel"_s, *channel.pk}},
                                             {{u"timestamp"_s, true}, {u"timeToken"_s, true}});
}

MessageRecord::Ptr KVQMessagingDataStore::lastMessage(const MessageChannel &channel) {
    if (!channel.pk)
        return nullptr;
    const EntityClass &type = MessageRecord::entityClass();
    const Criteria criteria = {{u"channel"_s, *channel.pk}};
    const MaybeText sql = type.queryStatementWithCriteria(criteria);
    if (!sql)
        return nullptr;
    // The order and the limit are added to the generated statement so that one row is read and not
    // the whole conversation. SQLite sorts nulls last in descending order, so of two messages with
    // the same date the one with a broker time wins over one still on its way; the key settles
    // what is left.
    return m_store.queueFor(type).inDatabase([&](KVQDatabase &db) {
        return MessageRecord::objectsForQuery(
                   db, *sql + u" order by timestamp desc, time_token desc, pk desc limit 1"_s, criteria)
            .value(0);
    });
}

std::optional<qint64> KVQMessagingDataStore::latestTimeToken(const MessageChannel &channel) {
    if (!channel.pk)
        return std::nullopt;
    // A broker time far ahead of the device's clock would start every later reading after what comes meanwhile; such a
    // message counts for nothing here, and a reading from an earlier one tells apart what is stored by its broker time.
    const std::optional<qint64> bound = realtimeTimeToken(Clock::now().addSecs(kLaggingClockAllowance));
    // Messages on their way have no broker time and drop out of the comparison. When nothing
    // qualifies, max() gives null and the answer is empty. If no bound can be worked out, 0 stands
    // in and no positive broker time passes.
    return m_store.queueFor(MessageRecord::entityClass()).inDatabase([&](KVQDatabase &db) {
        return db
            .valueForQuery(
                u"select max(time_token) from message_records where channel = :channel and time_token <= :bound"_s,
                {{u"channel"_s, *channel.pk}, {u"bound"_s, bound.value_or(0)}})
            .asInteger();
    });
}

// False means that nothing was added, either because the message was already stored or because
// writing failed; `error` is set only in the second case.
bool KVQMessagingDataStore::storeMessage(MessageChannel &channel, const KVQMessage &message, MaybeError *error) {
    return !storeMessages(channel, {message}, error).isEmpty();
}

// Answers just the messages that this call added, so a caller can announce them without repeating
// earlier ones. It is all or nothing: one failed write undoes the whole list and the answer is
// empty. With broker times 101, 102 and 102 in the list and 101 already stored, one message comes
// back, the first with 102.
QList<KVQMessage> KVQMessagingDataStore::storeMessages(MessageChannel &channel, const QList<KVQMessage> &messages,
                                                       MaybeError *error) {
    const std::scoped_lock lock(m_mutex);
    if (!channel.pk || messages.isEmpty())
        return {};
    // The conversation may have been written through another copy of it since this one was read: its dates are read
    // afresh, so that neither goes back when this copy is saved.
    if (const auto fresh = m_store.fetchItems<MessageChannel>({{u"pk"_s, *channel.pk}}).value(0)) {
        channel.lastMessageDate = fresh->lastMessageDate;
        channel.lastAccessDate = fresh->lastAccessDate;
    }
    // Taken after the refresh, so that a failed commit puts the caller's copy back to what the
    // database holds and not to the outdated date it came with.
    const std::optional<QDateTime> previous = channel.lastMessageDate;
    QList<KVQMessage> added;
    MaybeError failed;
    m_store.queueFor(MessageChannel::entityClass());
    // The messages and their conversation's date are written in one commit: a commit waits for the disk.
    const bool committed =
        m_store.queueFor(MessageRecord::entityClass()).inTransaction([&](KVQDatabase &db, bool &rollback) {
            // Read once for the whole list, so a delete runs only for a text that is really
            // waiting. Removing a text from the set succeeds once, which fits deletePending: it
            // deletes all waiting records with that text in one go.
            QSet<QString> pending = pendingTexts(db, channel);
            for (const KVQMessage &message : messages) {
                // The broker's copy of a message of the user's that was still kept as on its way: it went after all,
                // also when the app ended between the broker's word and the forgetting of it.
                if (message.senderId == channel.localRecipient && pending.remove(message.text) &&
                    !deletePending(db, channel, message.text, &failed)) {
                    rollback = true;
                    return;
                }
                // The broker time tells messages apart where there is one, and the date only where
                // there is none. Two messages of the same instant with broker times 101 and 102
                // are therefore both kept.
                Criteria same = {{u"channel"_s, *channel.pk}};
                if (message.timeToken)
                    same.insert(u"timeToken"_s, *message.timeToken);
                else
                    same.insert(u"timestamp"_s, message.date);
                // Counted on the transaction's own connection, which sees the rows inserted
                // earlier in this loop, so a message that occurs twice in the list is caught too.
                if (MessageRecord::entityClass().countOfObjects(db, same) > 0)
                    continue;
                MessageRecord record;
                record.channel = channel.pk;
                record.content = message.text;
                record.timestamp = message.date;
                record.timeToken = message.timeToken;
                record.sender = message.senderId;
                record.sent = 1;
                if (!record.saveInDatabase(db, &failed)) {
                    rollback = true;
                    return;
                }
                added << message;
                // Moves forward only, since a history may bring older messages late. From 12:00,
                // messages of 11:58 and 12:03 leave the date at 12:03.
                if (!channel.lastMessageDate || *channel.lastMessageDate < message.date)
                    channel.lastMessageDate = message.date;
            }
            // Skipped when the date has not moved, for instance when everything in the list was
            // already stored.
            if (channel.lastMessageDate != previous && !channel.saveInDatabase(db, &failed))
                rollback = true;
        });
    if (committed)
        return added;
    channel.lastMessageDate = previous;
    // The commit itself can fail without any statement having reported an error; the caller must
    // still get one, or the empty answer would look like a list with nothing new.
    if (!failed)
        failed = Error{kKVQMessagingManagerErrorDomain, 0, {}, {}};
    logDebug("CoreData error while saving: %@", failed->description());
    if (error)
        *error = failed;
    return {};
}

// Leaves the broker time empty and the conversation's lastMessageDate untouched. The record stays
// until removePendingMessages is called with its text or storeMessages meets the broker's copy of
// it. There is no check for duplicates: each call adds a record.
MaybeError KVQMessagingDataStore::storePendingMessage(const MessageChannel &channel, const KVQMessage &message) {
    if (!channel.pk)
        return Error{kKVQMessagingManagerErrorDomain, kKVQMessagingErrorNoChannel, {}, {}};
    MessageRecord record;
    record.channel = channel.pk;
    record.content = message.text;
    record.timestamp = message.date;
    record.sender = message.senderId;
    record.sent = 0;
    return m_store.save(record);
}

// Goes by the text because a message on its way has no broker time to be known by. Finding nothing
// to delete is no error.
MaybeError KVQMessagingDataStore::removePendingMessages(const MessageChannel &channel, const QString &text) {
    if (!channel.pk)
        return std::nullopt;
    MaybeError error;
    m_store.queueFor(MessageRecord::entityClass()).inDatabase([&](KVQDatabase &db) {
        deletePending(db, channel, text, &error);
    });
    return error;
}

// Works on the connection that the caller already holds and opens no transaction of its own.
// Within storeMessages the deletion is thus undone together with everything else on a rollback.
bool KVQMessagingDataStore::deletePending(KVQDatabase &db, const MessageChannel &channel, const QString &text,
                                          MaybeError *error) {
    if (db.executeUpdate(u"delete from message_records where channel = :channel and sent = 0 and sender = :sender "
                         "and content = :text"_s,
                         {{u"channel"_s, *channel.pk},
                          {u"sender"_s, channel.localRecipient.value_or(QString())},
                          {u"text"_s, text}}))
        return true;
    if (error)
        *error = db.lastError();
    return false;
}

QSet<QString> KVQMessagingDataStore::pendingTexts(KVQDatabase &db, const MessageChannel &channel) {
    QSet<QString> texts;
    for (const Value::Object &row :
         db.resultsForQuery(u"select content from message_records where channel = :channel and sent = 0"_s,
                            {{u"channel"_s, *channel.pk}}))
        texts.insert(row.value(u"content"_s).toText());
    return texts;
}

MessageRecord::List KVQMessagingDataStore::pendingMessages(const MessageChannel &channel) {
    if (!channel.pk)
        return {};
    return m_store.fetchItems<MessageRecord>({{u"channel"_s, *channel.pk}, {u"sent"_s, 0}}, {{u"timestamp"_s, true}});
}

qsizetype KVQMessagingDataStore::numberOfUnviewedMessages(const MessageChannel &channel, const QString &user) {
    // Spares the query when the user has looked since the last message. Equal dates do not
    // qualify: with both at 12:00:00.000 the count below runs and includes that message, as it
    // takes in the mark's own instant. Without a read mark, everything from others counts. The
    // dates are those of the copy passed in, so an outdated copy gives an outdated count.
    if (channel.lastAccessDate && channel.lastMessageDate && *channel.lastAccessDate > *channel.lastMessageDate)
        return 0;
    return numberOfNewMessages(channel, user, channel.lastAccessDate);
}

qsizetype KVQMessagingDataStore::numberOfNewMessages(const MessageChannel &channel, const QString &user,
                                                     const std::optional<QDateTime> &since) {
    if (!channel.pk)
        return 0;
    // Counted where they are kept: a conversation's messages are not read for it.
    Value::Object parameters = {{u"channel"_s, *channel.pk}, {u"user"_s, user}};
    // Without ifnull, a record with no sender would compare as null and be left out; this way it
    // counts as someone else's. The user's own messages, also those on their way, never count.
    QString where = u"channel = :channel and ifnull(sender, '') != :user"_s;
    if (since) {
        where += u" and timestamp >= :since"_s;
        parameters.insert(u"since"_s, *since);
    }
    return m_store.queueFor(MessageRecord::entityClass()).inDatabase([&](KVQDatabase &db) {
        return qsizetype(db.valueForQuery(u"select count(*) from message_records where "_s + where, parameters)
                             .asInteger()
                             .value_or(0));
    });
}

KVQMessage KVQMessagingDataStore::messageWithMessageRecord(const MessageRecord &record, const MessageChannel &channel) {
    KVQMessage message = KVQMessage::messageWithText(
        record.content.value_or(QString()), record.sender.value_or(QString()),
        channel.remoteRecipient.value_or(QString()), record.timestamp, channel.event.value_or(QString()));
    // Records written before the mark was kept all came from the broker, which gave each its time.
    const bool sent = record.sent ? *record.sent != 0 : record.timeToken.has_value();
    // A record marked 0 reads as Failed even while its message may still be on its way, because
    // the store cannot tell the two apart. A record without the mark but with a broker time reads
    // as Sent.
    message.status = sent ? KVQMessageStatus::Sent : KVQMessageStatus::Failed;
    message.timeToken = record.timeToken;
    return message;
}

} // namespace qh
