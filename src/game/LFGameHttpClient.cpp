/*
 * Sends the game service's requests and turns each reply into an LFGameServerResponse. A public
 * method fills a path template through pathUrl, picks the verb and body, and passes them to send,
 * which does the rest. A refused path segment travels on as an absent url, so send is the one
 * place that turns it into a failure. fetchGameJson skips pathUrl and takes a full url as it
 * stands. The calls share no mutable state, since send makes a new client for each request.
 */
#include "game/LFGameHttpClient.h"

#include "foundation/strings/Strings.h"
#include "platform/Format.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {
namespace {

constexpr Seconds kTimeout = 8s;
const QString kAccessTokenHeader = u"Access-Token"_s;
const QString kGameHttpErrorDomain = u"LFGameHttpClientErrorDomain"_s;
/// The code of a request that was never sent, because its path would not have been its own.
constexpr int kUnsafePath = -1;

/// The service's address of a path whose "%@" are filled, encoded, by the segments; nothing when one is refused.
MaybeText pathUrl(const char *format, const QList<MaybeText> &segments) {
    // Segments fill the "%@" marks from left to right, so their order must be that of the
    // template: "/games/%@/players/%@" with e1 and p1 gives "/games/e1/players/p1". The template
    // needs one mark for each segment.
    QString path = QString::fromLatin1(format);
    for (const MaybeText &segment : segments) {
        const MaybeText encoded = KVQWebServiceClientHelper::encodedPathComponent(segment);
        // One refused segment gives up the whole address, so a request is never sent to a
        // half-filled path.
        if (!lf_hasText(encoded))
            return std::nullopt;
        path.replace(path.indexOf(u"%@"_s), 2, *encoded);
    }
    return KVQWebServiceClientHelper::gameServiceUrl() + path;
}

std::unique_ptr<KVQBaseHttpClient> createHttpClient(const MaybeText &accessToken) {
    // The base is empty because the urls passed to send are already complete.
    auto client = std::make_unique<KVQBaseHttpClient>(QString());
    client->requestSerializer.timeout = kTimeout;
    // An absent or empty token leaves the header out instead of sending it blank.
    if (lf_hasText(accessToken))
        client->requestSerializer.headers.set(kAccessTokenHeader, accessToken);
    // With fragments allowed, a reply such as a bare true still counts as a success; its json is
    // then empty, because it is no object.
    client->responseSerializer = ResponseSerializer::jsonAllowingFragments();
    client->responseSerializer.acceptableContentTypes = {u"application/json"_s, u"text/json"_s, u"text/javascript"_s};
    client->completeOnGlobalQueue();
    return client;
}

void send(const QString &method, const MaybeText &url, const MaybeText &accessToken, const Value &body,
          LFGameServerCompletion completion) {
    // Only pathUrl yields an absent url. The failure is posted to the global queue, so the caller
    // hears of it on a worker, as for a request that was sent, and not from inside its own call.
    if (!url) {
        globalQueue().async([completion = std::move(completion)] {
            if (completion)
                completion(LFGameServerResponse::failure(kUnsafePath, Error{kGameHttpErrorDomain, kUnsafePath}));
        });
        return;
    }
    const auto client = createHttpClient(accessToken);
    client->enqueue(client->operationWithRequest(
        client->request(method, *url, body), [completion = std::move(completion)](const HttpReply &reply) {
            if (!completion)
                return;
            // A failure carries the status and the error but not the reply's body.
            if (reply.error)
                completion(LFGameServerResponse::failure(reply.statusCode(), reply.error));
            else
                completion(LFGameServerResponse::success(reply.statusCode(), reply.object.asObject()));
        }));
}

// Nests the fields one level down, as in {"player": {"uuid": ...}}.
Value::Object wrappedInPlayer(Value::Object player) {
    return {{u"player"_s, std::move(player)}};
}

} // namespace

void LFGameHttpClient::fetchGameLeaderboardForEvent(const MaybeText &eventOid, const MaybeText &accessToken,
                                                    LFGameServerCompletion completion) {
    send(u"GET"_s, pathUrl("/games/%@/leaderboard", {eventOid}), accessToken, {}, std::move(completion));
}

void LFGameHttpClient::syncLocalProgress(const MaybeText &eventOid, const MaybeText &playerUuid,
                                         const MaybeText &accessToken, const Value::Object &actions,
                                         LFGameServerCompletion completion) {
    // The actions object is the whole body here; unlike the player calls, it gets no "player"
    // wrapper.
    send(u"POST"_s, pathUrl("/games/%@/players/%@/actions/", {eventOid, playerUuid}), accessToken, actions,
         std::move(completion));
}

void LFGameHttpClient::fetchGameJson(const QString &url, std::function<void(std::optional<Value::Object>)> completion) {
    // No token is passed, so the request has no Access-Token header. The url is always present, so
    // the branch for refused paths is not taken.
    send(u"GET"_s, url, {}, {}, [completion = std::move(completion)](const LFGameServerResponse &response) {
        // The status and error end here: a failed request and a body that is no object both arrive
        // as nothing.
        if (completion)
            completion(response.isSuccess() ? response.json : std::nullopt);
    });
}

void LFGameHttpClient::mergeUserWithAnonymousPlayer(const MaybeText &eventOid, const MaybeText &accessToken,
                                                    const MaybeText &anonymousAccessToken,
                                                    LFGameServerCompletion completion) {
    // The two tokens take different ways: accessToken goes in the header, the anonymous one in the
    // body. Verb and path equal those of registerLocalPlayer, so only the header and the body tell
    // the two requests apart.
    send(u"POST"_s, pathUrl("/games/%@/players/", {eventOid}), accessToken,
         wrappedInPlayer({{u"anonymous_access_token"_s, anonymousAccessToken}}), std::move(completion));
}

void LFGameHttpClient::fetchPlayerProgress(const MaybeText &eventOid, const MaybeText &playerUuid,
                                           const MaybeText &accessToken, LFGameServerCompletion completion) {
    send(u"GET"_s, pathUrl("/games/%@/players/%@/", {eventOid, playerUuid}), accessToken, {}, std::move(completion));
}

void LFGameHttpClient::resetPlayerProgress(const MaybeText &eventOid, const MaybeText &playerUuid,
                                           const MaybeText &accessToken, LFGameServerCompletion completion) {
    send(u"DELETE"_s, pathUrl("/games/%@/players/%@/actions", {eventOid, playerUuid}), accessToken, {},
         std::move(completion));
}

void LFGameHttpClient::updatePlayerSettings(const MaybeText &eventOid, const MaybeText &playerUuid,
                                            const MaybeText &accessToken, const Value::Object &newValues,
                                            LFGameServerCompletion completion) {
    send(u"PUT"_s, pathUrl("/games/%@/players/%@", {eventOid, playerUuid}), accessToken, wrappedInPlayer(newValues),
         std::move(completion));
}

void LFGameHttpClient::registerLocalPlayer(const MaybeText &eventOid, const MaybeText &playerUuid, bool gameOptOut,
                                           bool playerVisible, LFGameServerCompletion completion) {
    // The uuid travels in the body, so only the event oid passes the path check. No token is sent.
    send(u"POST"_s, pathUrl("/games/%@/players/", {eventOid}), {},
         wrappedInPlayer(
             {{u"uuid"_s, playerUuid}, {u"game_opt_out"_s, gameOptOut}, {u"player_visible"_s, playerVisible}}),
         std::move(completion));
}

} // namespace qh
