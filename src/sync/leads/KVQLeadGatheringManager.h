#pragma once

#include "database/stores/Lead.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"

namespace qh {

class User;

inline const QString kKVQNewLeadHTTPRequestIdentifier = u"KVQNewLeadHTTPRequestIdentifier"_s;

/// Posts scanned leads to the exhibitor's lead service and takes in what it made of them. A lead whose post failed
/// for want of a connection waits in the offline request cache, which alone sends it from then on.
///
/// Managers are short-lived: one per activation of the app, one per scanner, and those that the cache makes for its
/// retries. Every one works on the same queue of lead records; what a reply changes is saved in batches. Made with
/// `std::make_shared`, from any thread.
class KVQLeadGatheringManager final : public KVQURLOfflineCacheController,
                                      public std::enable_shared_from_this<KVQLeadGatheringManager> {
public:
    KVQLeadGatheringManager();
    ~KVQLeadGatheringManager() override;

    static QStringList supportedRequestTypes() { return {kKVQNewLeadHTTPRequestIdentifier}; }
    /// Has the offline request cache retry leads through new managers.
    static void registerWithOfflineRequestCache();

    /// Sends every lead that waits, except those that the cache holds.
    void uploadLeads();
    /// Sends one new lead, named by its record identifier, unless the cache holds it or it is uploaded already.
    void uploadLeadWithId(const QString &identifier);
    /// The lead's post, not yet queued; null when the cache holds it.
    HttpOperationPtr leadUploadRequestOperationWithLead(const Lead &lead);
    /// Takes in a successful reply and marks the lead uploaded, to be saved with the next save.
    void leadWasUploadedWithLeadId(const QString &identifier, const Value &reply);
    /// Takes in a failed reply. When the lead service refused the lead, keeps its reason with the lead, which still
    /// waits, to be saved with the next save.
    void leadUploadFailedWithLeadId(const QString &identifier, const HttpReply &reply);
    /// The lead service's reason when the reply refuses the lead: a status of 400 to 499 other than those that ask to
    /// try later. The reason is the body's "error" or "message" text, else the status.
    static MaybeText refusalOfReply(const HttpReply &reply);

    /// Where the user's leads in the event go: the submit URL of each lead-gatherer role, in role order.
    static QStringList submitUrlsForUser(const User &user, const QString &eventOid);
    /// The route of the lead's survey, when the exhibitor's organisation has one.
    static MaybeText surveyUrlForLeadOid(const QString &leadOid, const QString &eventOid);

    /// The queue on which every lead record is read and written.
    static SerialQueue &leadQueue();

    // KVQURLOfflineCacheController
    HttpOperationPtr retryHTTPRequestOperation(const RequestCacheItem &item) override;
    void enqueBatchOfRetryRequests(const std::vector<HttpOperationPtr> &operations, Job completion) override;
    HttpOperationPtr activeOfflineRequest(const OfflineRequestTag &tag) override;
    std::optional<int> batchReportingSize() const override { return kBatchReportingSize; }
    void batchCompleted() override { saveChanges(); }

    static constexpr int kBatchReportingSize = 100;

private:
    /// Leads changed by replies and not yet saved, by record identifier. Touched on the lead queue only.
    using Changes = std::map<QString, Lead::Ptr>;

    HttpRequest uploadRequest(const Lead &lead) const;
    /// Changes the lead, from the pending changes or the store, on the lead queue.
    void changeLead(const QString &identifier, std::function<void(Lead &)> change);
    HttpOperationPtr uploadOperation(const Lead &lead, Job afterReply);
    static OfflineRequestTag tagOf(const QString &identifier) { return {kKVQNewLeadHTTPRequestIdentifier, identifier}; }
    static bool isHeldByCache(const QString &identifier);
    /// Saves on the lead queue, after what is queued there already.
    void saveChanges();
    static void save(Changes &changes);

    KVQBaseHttpClient m_client{QString()};
    std::shared_ptr<Changes> m_changes = std::make_shared<Changes>();
};

} // namespace qh
