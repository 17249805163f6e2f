/*
 * Selects the leads that wait, posts them and writes the outcome of each reply back into their
 * records. Records are handled on one serial queue shared by all managers, whereas replies arrive
 * elsewhere and only queue a change there. Changed leads gather in a map until a save writes them
 * together; a save must therefore be queued after the changes it is to include. Operations are
 * made through OfflineRequests under a tag with the lead's record identifier, which is how a retry
 * by a later manager finds its lead again.
 */
#include "sync/leads/KVQLeadGatheringManager.h"

#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/http/HttpMessage.h"
#include "sync/offline/OfflineRequests.h"

namespace qh {
namespace {

constexpr int kMostConcurrentUploads = 10;
const QString kLeadGathererRole = u"lead_gatherer"_s;
const QString kLeadSurveyRoute =
    u"kv://detail?tableName=surveys&entity_table_name=leads&entity_oid=%@&external_id=%@"_s;

} // namespace

KVQLeadGatheringManager::KVQLeadGatheringManager() {
    m_client.operationQueue().setMaxConcurrentOperationCount(kMostConcurrentUploads);
}

// Writes what no save has taken yet. The job holds the map and not the manager, since
// shared_from_this cannot be used in a destructor; it runs after the changes that this manager
// queued earlier.
KVQLeadGatheringManager::~KVQLeadGatheringManager() {
    leadQueue().async([changes = m_changes] { save(*changes); });
}

void KVQLeadGatheringManager::registerWithOfflineRequestCache() {
    KVQURLOfflineRequestCache::sharedInstance().registerCacheControllerClass(
        supportedRequestTypes(), [] { return std::make_shared<KVQLeadGatheringManager>(); });
}

// One queue for all managers, so that two of them cannot work on the same lead record at once. It
// is not destroyed, so late jobs still find it at exit.
SerialQueue &KVQLeadGatheringManager::leadQueue() {
    static auto &queue = *new SerialQueue(u"Lead Gathering Queue"_s);
    return queue;
}

bool KVQLeadGatheringManager::isHeldByCache(const QString &identifier) {
    return KVQURLOfflineRequestCache::sharedInstance().hasCachedRequestOperation(tagOf(identifier));
}

HttpRequest KVQLeadGatheringManager::uploadRequest(const Lead &lead) const {
    return m_client.request(u"POST"_s, lf_coalesceString(lead.submitUrl), lead.dictionaryForJson());
}

void KVQLeadGatheringManager::uploadLeads() {
    leadQueue().async([self = shared_from_this()] {
        // Replies are saved in batches, not one by one. Completions come on the main thread, one at a time.
        auto finished = std::make_shared<int>(0);
        // The count needs no lock as long as completions come one at a time. With 250 replies it
        // saves after the 100th and the 200th, and the end of the batch saves the last 50.
        const auto countReply = [self, finished] {
            if (++*finished % kBatchReportingSize == 0)
                self->saveChanges();
        };
        std::vector<HttpOperationPtr> operations;
        for (const Lead::Ptr &lead : Lead::fetchItemsWaitingUploadInManagedObjectContext(Lead::store())) {
            // Null for a lead that the cache holds; sending it here as well would post it twice.
            if (auto operation = self->uploadOperation(*lead, countReply))
                operations.push_back(std::move(operation));
        }
        if (!operations.empty())
            self->m_client.enqueueBatch(operations, [self] { self->saveChanges(); });
    });
}

HttpOperationPtr KVQLeadGatheringManager::leadUploadRequestOperationWithLead(const Lead &lead) {
    return uploadOperation(lead, {});
}

// Shared by the batch upload and the public method that hands out a single operation; the latter
// passes an empty afterReply and so must see to saving itself.
HttpOperationPtr KVQLeadGatheringManager::uploadOperation(const Lead &lead, Job afterReply) {
    const MaybeText identifier = Lead::store().recordIdentifier(lead);
    if (!identifier || isHeldByCache(*identifier))
        return nullptr;
    return OfflineRequests::operation(
        m_client, uploadRequest(lead), shared_from_this(), tagOf(*identifier),
        [self = shared_from_this(), identifier = *identifier, afterReply](const HttpReply &reply) {
            if (reply.error)
                self->leadUploadFailedWithLeadId(identifier, reply);
            else
                self->leadWasUploadedWithLeadId(identifier, reply.object);
            // Must come after the outcome is taken in: afterReply may queue a save, and only
            // changes queued before it are part of that save.
            if (afterReply)
                afterReply();
        });
}

void KVQLeadGatheringManager::uploadLeadWithId(const QString &identifier) {
    // The cache's store is looked at on the queue too, since opening it takes a while.
    leadQueue().async([self = shared_from_this(), identifier] {
        if (isHeldByCache(identifier))
            return;
        // The record is read when the job runs, not when the upload was asked for, so a lead that
        // was deleted or uploaded in the meantime is not posted.
        const Lead::Ptr lead = Lead::store().fetchItemWithIdentifier<Lead>(identifier);
        if (!lead || lead->uploadedAt)
            return;
        OfflineRequests::send(self->m_client, self->uploadRequest(*lead), self, tagOf(identifier),
                              [self, identifier](const HttpReply &reply) {
                                  if (reply.error) {
                                      self->leadUploadFailedWithLeadId(identifier, reply);
                                      self->saveChanges();
                                      return;
                                  }
                                  logError("Lead upload success");
                                  self->leadWasUploadedWithLeadId(identifier, reply.object);
                                  // There is no batch here whose end would save, so each outcome
                                  // is saved at once, a failure's too.
                                  self->saveChanges();
                              });
    });
}

void KVQLeadGatheringManager::changeLead(const QString &identifier, std::function<void(Lead &)> change) {
    leadQueue().async([changes = m_changes, identifier, change = std::move(change)] {
        // A lead with unsaved changes is taken from the map, so that a second change adds to the
        // first instead of starting from the older stored record. For a new identifier this lookup
        // inserts an empty entry, which is filled from the store.
        Lead::Ptr &lead = (*changes)[identifier];
        if (!lead)
            lead = Lead::store().fetchItemWithIdentifier<Lead>(identifier);
        if (!lead) {
            // The empty entry has to go, or the next save would hand a null lead to the store.
            changes->erase(identifier);
            logError("Uploaded a lead that is no longer stored: %@", identifier);
            return;
        }
        change(*lead);
    });
}

// The service's answer is applied first, so the upload time and the cleared refusal stand whatever
// the answer contains. Setting uploadedAt is what makes uploadLeadWithId skip the lead later.
void KVQLeadGatheringManager::leadWasUploadedWithLeadId(const QString &identifier, const Value &reply) {
    changeLead(identifier, [reply](Lead &lead) {
        lead.updateWithJsonDictionary(reply);
        lead.uploadedAt = Clock::now();
        lead.refusal.reset();
    });
}

// Call it only with a reply that has an error, which is read without a check. A failure that is no
// refusal, such as a lost connection, is logged and leaves the record as it was.
void KVQLeadGatheringManager::leadUploadFailedWithLeadId(const QString &identifier, const HttpReply &reply) {
    logError("Error Uploaded Lead: %@", reply.error->localizedDescription());
    if (const MaybeText refusal = refusalOfReply(reply))
        changeLead(identifier, [refusal](Lead &lead) { lead.refusal = refusal; });
}

MaybeText KVQLeadGatheringManager::refusalOfReply(const HttpReply &reply) {
    const int status = reply.statusCode();
    if (!isRefusalStatus(status))
        return std::nullopt;
    // "error" is tried before "message", and blank texts are passed over. For a refusing status
    // 422, an empty "error" with the "message" "Unknown badge" gives "Unknown badge"; with neither
    // text the reason is "HTTP 422".
    for (const QString &key : {u"error"_s, u"message"_s}) {
        if (const MaybeText reason = reply.object[key].asText(); lf_hasText(reason))
            return reason;
    }
    return formatText("HTTP %i", status);
}

void KVQLeadGatheringManager::saveChanges() {
    leadQueue().async([changes = m_changes] { save(*changes); });
}

// Must run on the lead queue. No change can then slip in between the store's save and the clearing
// of the map, where it would be lost.
void KVQLeadGatheringManager::save(Changes &changes) {
    if (changes.empty())
        return;
    QList<std::shared_ptr<StoredObject>> leads;
    for (const auto &[identifier, lead] : changes)
        leads.append(lead);
    // Unsaved changes stay, and go with the next save that succeeds.
    if (const MaybeError error = Lead::store().save(leads))
        logError("Could not save %@ uploaded leads: %@", leads.size(), error->localizedDescription());
    else
        changes.clear();
}

// A role without a submit URL is left out, so the list can be shorter than the roles. Equal URLs
// are not merged.
QStringList KVQLeadGatheringManager::submitUrlsForUser(const User &user, const QString &eventOid) {
    QStringList urls;
    for (const Value &role : user.rolesForEventOid(eventOid, kLeadGathererRole)) {
        if (const MaybeText url = role[u"submit_url"_s].asText())
            urls.append(*url);
    }
    return urls;
}

// The user comes from the selected event, while the survey is looked up for the event passed in.
// Without a selected event, a user, a survey or a lead oid there is no route.
MaybeText KVQLeadGatheringManager::surveyUrlForLeadOid(const QString &leadOid, const QString &eventOid) {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    const std::optional<qint64> surveyId = user ? user->leadGatheringSurveyIdForEvent(eventOid) : std::nullopt;
    if (!surveyId || leadOid.isEmpty())
        return std::nullopt;
    return formatText(kLeadSurveyRoute, leadOid, *surveyId);
}

// The lead is known only by the identifier in the item's tag; without one the reply changes no
// record. Outcomes are not saved here: batchCompleted saves them, and the destructor writes
// whatever is left.
HttpOperationPtr KVQLeadGatheringManager::retryHTTPRequestOperation(const RequestCacheItem &item) {
    const MaybeText identifier = item.tag().identifier;
    return OfflineRequests::retryOperation(
        m_client, item, shared_from_this(), [self = shared_from_this(), identifier](const HttpReply &reply) {
            if (reply.error) {
                logError("Error during retry");
                logError("--> %@", reply.error->localizedDescription());
                if (const MaybeText refusal = refusalOfReply(reply); identifier && refusal)
                    self->changeLead(*identifier, [refusal](Lead &lead) { lead.refusal = refusal; });
            } else if (identifier) {
                self->leadWasUploadedWithLeadId(*identifier, reply.object);
            }
        });
}

void KVQLeadGatheringManager::enqueBatchOfRetryRequests(const std::vector<HttpOperationPtr> &operations,
                                                        Job completion) {
    m_client.enqueueBatch(operations, std::move(completion));
}

// Looks only in this manager's own client, so requests sent by another manager are not found.
HttpOperationPtr KVQLeadGatheringManager::activeOfflineRequest(const OfflineRequestTag &tag) {
    return OfflineRequests::activeOfflineRequest(m_client, tag);
}

} // namespace qh
