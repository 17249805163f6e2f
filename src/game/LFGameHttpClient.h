#pragma once

#include "platform/Error.h"
#include "platform/Value.h"

#include <functional>

namespace qh {

/// How one request to the game service ended.
struct LFGameServerResponse {
    enum class Case { Success, Error };

    static LFGameServerResponse success(int statusCode, std::optional<Value::Object> json) {
        return {Case::Success, statusCode, std::move(json), {}};
    }
    static LFGameServerResponse failure(int code, MaybeError error) {
        return {Case::Error, code, {}, std::move(error)};
    }

    bool isSuccess() const { return kind == Case::Success; }

    Case kind;
    /// The status of a success; of a failure, the status when one came, else 0.
    int code;
    /// The body of a success when it is an object.
    std::optional<Value::Object> json;
    MaybeError error;
};

using LFGameServerCompletion = std::function<void(const LFGameServerResponse &)>;

/// The one client of the game service. Each call sends one request, with a time-out of 8 s, and calls its completion
/// once on a worker; nothing is retried. An oid or uuid that would change the request's path fails it unsent.
struct LFGameHttpClient {
    static void fetchGameLeaderboardForEvent(const MaybeText &eventOid, const MaybeText &accessToken,
                                             LFGameServerCompletion completion);
    static void syncLocalProgress(const MaybeText &eventOid, const MaybeText &playerUuid, const MaybeText &accessToken,
                                  const Value::Object &actions, LFGameServerCompletion completion);
    /// The whole settings document, or nothing when it failed or is no object.
    static void fetchGameJson(const QString &url, std::function<void(std::optional<Value::Object>)> completion);
    static void mergeUserWithAnonymousPlayer(const MaybeText &eventOid, const MaybeText &accessToken,
                                             const MaybeText &anonymousAccessToken, LFGameServerCompletion completion);
    static void fetchPlayerProgress(const MaybeText &eventOid, const MaybeText &playerUuid,
                                    const MaybeText &accessToken, LFGameServerCompletion completion);
    static void resetPlayerProgress(const MaybeText &eventOid, const MaybeText &playerUuid,
                                    const MaybeText &accessToken, LFGameServerCompletion completion);
    static void updatePlayerSettings(const MaybeText &eventOid, const MaybeText &playerUuid,
                                     const MaybeText &accessToken, const Value::Object &newValues,
                                     LFGameServerCompletion completion);
    static void registerLocalPlayer(const MaybeText &eventOid, const MaybeText &playerUuid, bool gameOptOut,
                                    bool playerVisible, LFGameServerCompletion completion);
};

} // namespace qh
