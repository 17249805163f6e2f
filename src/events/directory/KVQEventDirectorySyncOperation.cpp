/*
 * Refreshes stored events with one request for each eligible row, then announces those that were
 * updated. The rows come from the virtual events(), refreshParameters decides whether and how a
 * row is asked for, and a good reply passes through storeEventInfo to didUpdateEvent. The
 * single-event subclass narrows the rows to one and carries new values into the selected event
 * before the base class posts the notification.
 */
#include "events/directory/KVQEventDirectorySyncOperation.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "events/directory/KVQEventDirectoryHttpClient.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/users/User.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "telemetry/KVQProfiler.h"

namespace qh {
namespace {

const QString kProfileSection = u"event directory sync"_s;

/// Nothing for an event that is not to be refreshed.
std::optional<Value::Object> refreshParameters(const Value &row) {
    if (!row["is_downloaded"].toBool())
        return std::nullopt;
    // A row without a published column counts as published. Published without preview text gives
    // the public request; unpublished, or with any preview text, goes on to the request that needs
    // the user's token, and is skipped when nobody is signed in.
    const bool isUnpublished = row.contains("published") && !row["published"].toBool();
    if (!isUnpublished && !lf_isStringWithAnyText(row["preview"]))
        return Value::Object{{"timeframe", "all"}};
    const UserPtr user = User::applicationUser();
    if (!user || !KVQIsAuthenticatedUser())
        return std::nullopt;
    return Value::Object{{"preview", "preview"}, {kUserAccessTokenKey, user->accessToken()}};
}

} // namespace

KVQEventDirectorySyncOperation::KVQEventDirectorySyncOperation(QString operationName)
    : KVQBackgroundOperation(std::move(operationName)) {}

BackgroundOperations KVQEventDirectorySyncOperation::operations() {
    return {std::make_shared<KVQEventDirectorySyncOperation>()};
}

Rows KVQEventDirectorySyncOperation::events() const {
    return KVQDatabaseQueryHelper::resultsForAppQuery(u"SELECT oid, preview, is_downloaded, published FROM events"_s);
}

void KVQEventDirectorySyncOperation::execute() {
    // A download gets the network to itself.
    if (isCancelled() || KVQEventModuleManager::sharedInstance().state() == KVQEventModuleManager::State::Busy) {
        // Leaving early must still report the end, which the normal path does through finisher().
        finishedExecuting();
        return;
    }
    KVQProfiler_BeginProfileSection(kProfileSection);
    // The shared pointer keeps the operation alive until its replies are in. A failed request
    // leaves the stored record as it was.
    const auto didAnswer = [self = sharedAs<KVQEventDirectorySyncOperation>()](const HttpReply &reply) {
        if (reply.error)
            logDebug("Error occured in fetch event info req: %@", reply.error);
        else
            self->storeEventInfo(reply.object["event"]);
    };

    KVQBaseHttpClient client(KVQWebServiceClientHelper::plinthworksUrl());
    std::vector<HttpOperationPtr> requests;
    // The published events first, then the previews.
    const Rows rows = events();
    for (const bool previews : {false, true}) {
        for (const Value::Object &row : rows) {
            const auto parameters = refreshParameters(row);
            // The preview parameter tells the two kinds apart. Rows in the order published,
            // preview, published are requested as first, third, second.
            if (!parameters || parameters->contains("preview") != previews)
                continue;
            const QString path = KVQEventDirectoryHttpClient::pathForEventOid(row.value("oid").toText());
            requests.push_back(client.operationWithRequest(client.request(u"GET"_s, path, *parameters), didAnswer));
        }
    }
    // The operation ends in this callback, not when execute returns, so the profile section spans
    // the replies too.
    client.enqueueBatch(requests, [finish = finisher()] {
        KVQProfiler_EndProfileSection(kProfileSection);
        finish();
    });
}

void KVQEventDirectorySyncOperation::storeEventInfo(const Value &record) {
    // Finding, changing and saving share one turn on the database queue.
    const Event::Ptr event = applicationDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        const MaybeText oid = outside::id(record["oid"]);
        // An event deleted while its request was under way is not found, and so is not brought
        // back.
        const Event::Ptr stored = oid ? Event::findInDatabase(db, oid) : nullptr;
        if (stored) {
            stored->lf_updateWithJSONObject(record);
            stored->saveInDatabase(db);
        }
        return stored;
    });
    // Done outside the database block, so that observers do not run inside it.
    if (event)
        didUpdateEvent(event);
}

void KVQEventDirectorySyncOperation::didUpdateEvent(const Event::Ptr &event) {
    notifications().post(kEventUpdatedNotification, {{"event", event}}, this);
}

KVQEventSyncOperation::KVQEventSyncOperation() : KVQEventDirectorySyncOperation(u"Event Info Sync Operation"_s) {}

BackgroundOperations KVQEventSyncOperation::operations() {
    return {std::make_shared<KVQEventSyncOperation>()};
}

Rows KVQEventSyncOperation::events() const {
    // The row still goes through refreshParameters, so an open event that is not downloaded causes
    // no request.
    return KVQDatabaseQueryHelper::resultsForAppQuery(u"SELECT * FROM events WHERE oid = :oid"_s,
                                                      {{"oid", Event::selectedEventOid()}});
}

void KVQEventSyncOperation::didUpdateEvent(const Event::Ptr &event) {
    // The selection may have changed since the request went out; another event then keeps its
    // values and only the notification follows.
    if (const Event::Ptr selected = Event::selectedEvent(); selected && selected->oid == event->oid) {
        // Workers read the selected event meanwhile, so only what has really changed is written.
        Value::Object changes = event->lf_JSONObject().toObject();
        const Value known = selected->lf_JSONObject();
        // Drops each entry the selected event already agrees with: if just the name differs, just
        // the name is written.
        changes.removeIf([&](const auto &entry) { return known[entry.key()] == entry.value(); });
        selected->lf_updateWithJSONObject(changes);
    }
    // Comes last, so that observers find the selected event already up to date.
    KVQEventDirectorySyncOperation::didUpdateEvent(event);
}

} // namespace qh
