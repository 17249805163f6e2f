/*
 * Sends the chat service's requests for one event on behalf of one account. The public requests
 * only choose a verb, path and parameters; send checks the sign-in, adds the access token and
 * turns the reply into either results or an error. The account is copied at construction, so a
 * later sign-in or new token needs a new client.
 */
#include "messaging/KVQMessagingHTTPClient.h"

#include "foundation/Errors.h"
#include "model/users/User.h"
#include "platform/Log.h"
#include "sync/http/KVQWebServiceClientHelper.h"

#include <QUrl>

namespace qh {
namespace {

constexpr int kNotSignedIn = 10;

QString baseUrlFor(const QString &eventOid) {
    QString origin = KVQWebServiceClientHelper::chatServiceUrl();
    if (!origin.endsWith(u'/'))
        origin += u'/';
    // Encoding keeps the oid a single path segment: "a/b" becomes "a%2Fb".
    return origin + u"api/e/"_s + QString::fromUtf8(QUrl::toPercentEncoding(eventOid)) + u"/chat/"_s;
}

} // namespace

std::shared_ptr<KVQMessagingHTTPClient> KVQMessagingHTTPClient::httpClientWithEvent(const Event &event,
                                                                                    ChatAccount account) {
    if (!event.oid || event.oid->isEmpty())
        return nullptr;
    return std::make_shared<KVQMessagingHTTPClient>(*event.oid, std::move(account));
}

// The base class is initialised first, so the URL is built before eventOid is moved from.
KVQMessagingHTTPClient::KVQMessagingHTTPClient(QString eventOid, ChatAccount account)
    : LFBaseHTTPSessionManager(baseUrlFor(eventOid)), m_eventOid(std::move(eventOid)), m_account(std::move(account)) {}

void KVQMessagingHTTPClient::channels(Completion completion) {
    send(u"GET"_s, u"subscriptions"_s, {}, true, std::move(completion));
}

void KVQMessagingHTTPClient::channelWithRecipient(const MaybeText &recipientId, Completion completion) {
    // The account's own oid comes first; an absent recipient is sent as an empty string.
    send(u"PUT"_s, u"channels"_s, {{u"user_oids"_s, Value::Array{m_account.userOid, recipientId.value_or(QString())}}},
         true, std::move(completion));
}

void KVQMessagingHTTPClient::updateBlockedState(bool block, const QString &channel, const QString &userOid,
                                                Completion completion) {
    // The user_oid is the person being blocked or unblocked, not the account's user. An error here
    // is logged without the URL.
    send(u"PUT"_s, u"block"_s, {{u"channel_oid"_s, channel}, {u"user_oid"_s, userOid}, {u"block"_s, block}}, false,
         std::move(completion));
}

Error KVQMessagingHTTPClient::notSignedInError(const QString &userOid) {
    Value::Object userInfo;
    if (!userOid.isEmpty())
        userInfo.insert(u"user"_s, userOid);
    return lf_quillhavenErrorWithCode(kNotSignedIn, userInfo);
}

void KVQMessagingHTTPClient::send(const QString &method, const QString &path, Value::Object parameters, bool logsUrl,
                                  Completion completion) {
    if (!m_account.isAuthenticated) {
        // Runs before send returns, so callers must be ready for an answer during the call itself.
        if (completion)
            completion({}, notSignedInError(m_account.userOid));
        return;
    }
    parameters.insert(kUserAccessTokenKey, m_account.accessToken);
    const QString url = absoluteUrl(path);
    // Captures copies and not the client itself; KVQMessagingManager keeps the client alive by
    // capturing it in the completion.
    const auto done = [completion, url, logsUrl](const HttpReply &reply) {
        if (reply.error) {
            if (logsUrl)
                logError("Error talking to \"%@\": %@", url, reply.error->description());
            else
                logError("%@", reply.error->description());
            if (completion)
                completion({}, reply.error);
            return;
        }
        if (completion)
            completion(reply.object[u"results"_s], {});
    };
    if (method == u"GET"_s)
        get(path, parameters, done);
    else
        put(path, parameters, done);
}

} // namespace qh
