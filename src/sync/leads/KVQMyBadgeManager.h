#pragma once

#include "database/stores/Badge.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"

namespace qh {

inline const QString kBadgeQRCodeRequest = u"BadgeQRCodeRequest"_s;

/// Keeps the user's badge of each event as the user aggregate brings it, with the picture of its QR code, so that
/// the badge can be shown offline. A download that failed for want of a connection is retried by the offline request
/// cache. Short-lived, like the lead manager; made with `std::make_shared`, from any thread.
class KVQMyBadgeManager final : public KVQURLOfflineCacheController,
                                public std::enable_shared_from_this<KVQMyBadgeManager> {
public:
    KVQMyBadgeManager();

    static QStringList supportedRequestTypes() { return {kBadgeQRCodeRequest}; }
    static void registerWithOfflineRequestCache();

    /// Stores the aggregate's badge, blocking the caller until it is stored, and fetches its code when it has none.
    /// Where the aggregate names no picture of the code, the badge waits without one for an aggregate that does.
    void persistAggregateBadge(const Value &badge, const MaybeText &userOid, const QString &eventOid);
    /// Fetches the code of the badge that the record identifier names, unless the cache holds that request for the
    /// badge's present address.
    void downloadQRBadgeForBadgeId(const QString &identifier);
    /// Stores a picture downloaded from the address, unless the reply is none or the badge's address is another now.
    void qrBadge(const Value &image, const QString &identifier, const QString &url);

    // KVQURLOfflineCacheController
    HttpOperationPtr retryHTTPRequestOperation(const RequestCacheItem &item) override;
    void enqueBatchOfRetryRequests(const std::vector<HttpOperationPtr> &operations, Job completion) override;
    HttpOperationPtr activeOfflineRequest(const OfflineRequestTag &tag) override;

private:
    static SerialQueue &badgeQueue();
    static OfflineRequestTag tagOf(const QString &identifier) { return {kBadgeQRCodeRequest, identifier}; }

    KVQBaseHttpClient m_client{QString()};
};

} // namespace qh
