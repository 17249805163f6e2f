/*
 * Runs one refresh of the contact lists as a background operation, and finishes at once when no
 * event is open or nobody is signed in.
 */
#include "sync/contacts/KVQContactSyncOperation.h"

#include "platform/Log.h"
#include "platform/Port.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "telemetry/KVQProfiler.h"

namespace qh {
namespace {

const QString kProfilerSection = u"contact sync"_s;

} // namespace

KVQContactSyncOperation::KVQContactSyncOperation() : KVQBackgroundOperation(u"Contact Sync Operation"_s) {
    logDebug("init'ing %@", "KVQContactSyncOperation");
}

BackgroundOperations KVQContactSyncOperation::operations() {
    return {std::make_shared<KVQContactSyncOperation>()};
}

void KVQContactSyncOperation::execute() {
    const auto helper = port<ContactHelperSource>().contactHelper();
    if (!helper || !KVQIsAuthenticatedUser())
        return finishedExecuting();

    KVQProfiler_BeginProfileSection(kProfilerSection);
    // The sign-in is tested beforehand because updateAllContacts drops this completion for a
    // signed-out user, and finish would then not be called.
    helper->updateAllContacts([finish = finisher()] {
        KVQProfiler_EndProfileSection(kProfilerSection);
        finish();
    });
}

} // namespace qh
