#include "sync/operations/AccountOperations.h"

#include "platform/Log.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "telemetry/KVQProfiler.h"

namespace qh {
namespace {

const QString kUserInfoSection = u"user info sync"_s;

void fetchProfile(const UserPtr &user, Job completion) {
    if (const auto client = user ? user->httpClient() : nullptr)
        client->fetchAndPersistUserInfo([completion](bool) { completion(); });
    else
        completion();
}

} // namespace

KVQTokenCheckOperation::KVQTokenCheckOperation() : KVQBackgroundOperation(u"Access Token Check Operation"_s) {}

BackgroundOperations KVQTokenCheckOperation::operations() {
    return {std::make_shared<KVQTokenCheckOperation>()};
}

void KVQTokenCheckOperation::execute() {
    if (const UserPtr user = User::eventUser())
        user->runAccessTokenCheckWithResponse([finish = finisher()](TokenState, TokenCheckError) { finish(); });
    else
        finishedExecuting();
}

KVQUserInfoSyncOperation::KVQUserInfoSyncOperation()
    : KVQBackgroundOperation(u"User Info Event-Level Sync Operation"_s) {}

BackgroundOperations KVQUserInfoSyncOperation::operations() {
    return {std::make_shared<KVQUserInfoSyncOperation>()};
}

void KVQUserInfoSyncOperation::execute() {
    KVQProfiler_BeginProfileSection(kUserInfoSection);
    fetchProfile(User::eventUser(), [finish = finisher()] {
        logDebug("user object updated");
        KVQProfiler_EndProfileSection(kUserInfoSection);
        finish();
    });
}

LFAppUserInfoSyncOperation::LFAppUserInfoSyncOperation()
    : KVQBackgroundOperation(u"User Info App-Level Sync Operation"_s) {}

BackgroundOperations LFAppUserInfoSyncOperation::operations() {
    return {std::make_shared<LFAppUserInfoSyncOperation>()};
}

void LFAppUserInfoSyncOperation::execute() {
    fetchProfile(User::applicationUser(), [finish = finisher()] {
        logDebug("application user object updated");
        finish();
    });
}

} // namespace qh
