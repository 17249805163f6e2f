/*
 * Turns the messaging manager's callbacks and notices into calls that a test can wait on. Starting
 * a session, connecting and sending each begin the work and then wait for its answer, while stored
 * reads back what the device's own database holds.
 */
#include "support/messaging/ChatDevice.h"

#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {

using namespace sample;

bool ChatDevice::startSession(const Event::Ptr &event, std::chrono::milliseconds limit) {
    // Listens before the session begins, so that a notice posted during that very call counts too.
    NoticeRecorder loaded({kKVQMessagingManagerDidLoadConnectionsForUserNotification});
    manager.beginSessionForEvent(event);
    return waitUntil(
        [&] {
            // Other devices may post the same notice, so only the one with this account's oid ends
            // the wait.
            const auto notices = loaded.notices();
            return std::any_of(notices.begin(), notices.end(), [&](const Notice &notice) {
                return notice.userInfo.value(kKVQMessagingManagerDidLoadConnectionsUserKey).toText() == account.userOid;
            });
        },
        limit);
}

std::optional<KVQMessagingChannelUser> ChatDevice::establish(const QString &remote) {
    bool done = false;
    std::optional<KVQMessagingChannelUser> remoteUser;
    manager.establishConnection(
        account.userOid, remote,
        [&](const auto &, const auto &other) {
            remoteUser = other;
            done = true;
        },
        [&](const Error &) { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return remoteUser;
}

MaybeError ChatDevice::send(const QString &text, const QString &remote) {
    // The outer optional tells whether an answer came, the inner one whether it was an error:
    // success is a set outcome that holds nothing.
    std::optional<MaybeError> outcome;
    manager.sendMessage(
        KVQMessage(text, account.userOid, remote, {}, kEvent), {}, [&] { outcome = MaybeError(); },
        [&](const Error &error) { outcome = error; });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // Without an answer in time this gives a default error, so silence is never taken for success.
    return outcome.value_or(Error{});
}

QList<KVQMessage> ChatDevice::stored(const QString &remote) {
    const auto channel = manager.eventChannel() ? manager.eventChannel()->channelWithRecipient(remote) : nullptr;
    const auto record =
        channel ? manager.messagingDataStore()->messageChannel(account.userOid, channel->name, kEvent) : nullptr;
    QList<KVQMessage> messages;
    if (record) {
        for (const auto &message : manager.messagingDataStore()->allMessages(*record))
            messages << KVQMessagingDataStore::messageWithMessageRecord(*message, *record);
    }
    return messages;
}

} // namespace qh::test
