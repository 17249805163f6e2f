/*
 * Logs and reports the connection's last error under the caller's tag; call it before running
 * another query on that connection.
 */
#include "database/QueryFailure.h"

#include "database/KVQDatabase.h"
#include "platform/Log.h"
#include "telemetry/KVQBugReporterManager.h"

namespace qh {

void reportQueryFailure(const KVQDatabase &db, const QString &tag) {
    if (const MaybeError &error = db.lastError()) {
        logError("Error looking up objects: %@", error);
        KVQBugReporterManager::sharedInstance().logErrorObject(error, tag);
    }
}

} // namespace qh
