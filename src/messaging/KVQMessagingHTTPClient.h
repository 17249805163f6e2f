#pragma once

#include "messaging/ChatAccount.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// The chat service of one event: the user's broker credentials and conversations, new conversations, and blocking.
/// Every request acts for the given account and carries its access token. Completions run on the main thread.
class KVQMessagingHTTPClient : public LFBaseHTTPSessionManager {
public:
    /// The "results" of the reply; null with an error, or for a reply without them.
    using Completion = std::function<void(const Value &results, const MaybeError &error)>;

    /// Null for an event without an oid.
    static std::shared_ptr<KVQMessagingHTTPClient> httpClientWithEvent(const Event &event, ChatAccount account);
    KVQMessagingHTTPClient(QString eventOid, ChatAccount account);

    /// The user's credentials, own channel and conversations.
    void channels(Completion completion);
    /// The conversation between the user and the recipient, made when there is none.
    void channelWithRecipient(const MaybeText &recipientId, Completion completion);
    void updateBlockedState(bool block, const QString &channel, const QString &userOid, Completion completion);

    /// What a request for a user who is not signed in answers, naming the user when there is one.
    static Error notSignedInError(const QString &userOid);

private:
    void send(const QString &method, const QString &path, Value::Object parameters, bool logsUrl,
              Completion completion);

    QString m_eventOid;
    ChatAccount m_account;
};

} // namespace qh
