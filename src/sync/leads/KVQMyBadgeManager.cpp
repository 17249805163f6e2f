/*
 * Stores a user's badge for an event and fetches the picture of its QR code when the badge has
 * none. Persisting runs first and hands over only a record identifier; the download then reads the
 * badge afresh, and so does the step that stores the picture. All three work on one serial badge
 * queue. The address of each request travels with its reply, so a picture is kept only if the
 * badge still points to that address, whether it came at once or through a retry by the offline
 * cache.
 */
#include "sync/leads/KVQMyBadgeManager.h"

#include "foundation/strings/Strings.h"
#include "platform/Log.h"
#include "sync/http/ResponseSerializer.h"
#include "sync/offline/OfflineRequests.h"

namespace qh {
namespace {

constexpr int kMostConcurrentDownloads = 10;

} // namespace

KVQMyBadgeManager::KVQMyBadgeManager() {
    // Replies are decoded as pictures, so a body of another type arrives as an error, and a
    // successful one carries a boxed QImage.
    m_client.responseSerializer = KVQImageResponseSerializer();
    m_client.operationQueue().setMaxConcurrentOperationCount(kMostConcurrentDownloads);
}

void KVQMyBadgeManager::registerWithOfflineRequestCache() {
    KVQURLOfflineRequestCache::sharedInstance().registerCacheControllerClass(
        supportedRequestTypes(), [] { return std::make_shared<KVQMyBadgeManager>(); });
}

// Shared by all managers, so that changes to a badge from different managers do not overlap. It is
// not destroyed, so late jobs still find it at exit.
SerialQueue &KVQMyBadgeManager::badgeQueue() {
    static auto &queue = *new SerialQueue(u"Badge Queue"_s);
    return queue;
}

void KVQMyBadgeManager::persistAggregateBadge(const Value &json, const MaybeText &userOid, const QString &eventOid) {
    // An answer with neither the badge's details nor its code says nothing of it: a stored badge stays as it is.
    const bool describesBadge = json[u"details"_s].isObject() || json[u"qrcode"_s].isObject();
    MaybeText download;
    // Waits for the job, because download is set inside it and read right after it.
    badgeQueue().sync([&] {
        Badge::Ptr badge = Badge::fetchBadgeForEventOid(eventOid, userOid.value_or(QString()));
        if (badge && !describesBadge)
            return;
        // Reached without a stored badge even when the answer says nothing of one, so a bare
        // record is then created and saved.
        if (!badge) {
            badge = std::make_shared<Badge>();
            badge->eventOid = eventOid;
            badge->userOid = userOid;
        }
        // The update comes first in the condition and is thus applied in either case. The second
        // half saves a badge that has not been stored yet even if the answer changed nothing in
        // it.
        if (badge->updateWithJsonDictionary(json) || !badge->pk) {
            if (const MaybeError error = Badge::store().save(*badge))
                logError("Could not save the badge: %@", error->localizedDescription());
        }
        // Read after the save, so that a new badge has had its chance to get a record. With a
        // picture already present, or no identifier, download stays absent and nothing is fetched.
        if (badge->qrCodeImage().isNull())
            download = Badge::store().recordIdentifier(*badge);
    });
    if (download)
        downloadQRBadgeForBadgeId(*download);
}

// Safe to repeat for a badge without a code address, which simply ends the job. The address is
// read on the queue, so it is the one stored when the job runs.
void KVQMyBadgeManager::downloadQRBadgeForBadgeId(const QString &identifier) {
    badgeQueue().async([self = shared_from_this(), identifier] {
        const Badge::Ptr badge = Badge::store().fetchItemWithIdentifier<Badge>(identifier);
        if (!badge || !lf_hasText(badge->qrCodeUrl))
            return;
        const HttpRequest request = self->m_client.request(u"GET"_s, *badge->qrCodeUrl);
        KVQURLOfflineRequestCache &cache = KVQURLOfflineRequestCache::sharedInstance();
        // A request parked for an address that the badge no longer has would bring back the former code.
        if (const std::optional<HttpRequest> parked = cache.cachedRequest(tagOf(identifier))) {
            // The cache already holds this very request and will send it, so a second one would
            // fetch the same picture twice.
            if (parked->url == request.url)
                return;
            cache.removeCachedRequestOperation(tagOf(identifier));
        }
        // Taken from the built request and not from the badge, since the client may alter an
        // address. It is what the reply is compared by later.
        const QString url = request.url;
        OfflineRequests::send(self->m_client, request, self, tagOf(identifier),
                              [self, identifier, url](const HttpReply &reply) {
                                  if (reply.error)
                                      logError("Error downloading qr image '%@'", reply.error->localizedDescription());
                                  else
                                      self->qrBadge(reply.object, identifier, url);
                              });
    });
}

// Common end of a first download and a retry. A successful reply can still lack a picture, because
// an empty body passes the serializer with a null object; the stored badge is then left alone.
void KVQMyBadgeManager::qrBadge(const Value &image, const QString &identifier, const QString &url) {
    const QImage *boxed = image.unbox<QImage>();
    const QImage picture = boxed ? *boxed : QImage();
    if (picture.isNull()) {
        logError("Badge QR Code Request did not return an image");
        return;
    }
    // The badge is fetched by its identifier, so that a retry after a restart keeps what it downloaded.
    badgeQueue().async([self = shared_from_this(), picture, identifier, url] {
        const Badge::Ptr badge = Badge::store().fetchItemWithIdentifier<Badge>(identifier);
        if (!badge) {
            logError("Downlaoded QR Badge for unknown badge");
            return;
        }
        // A code that comes late for a former address stays out: the present one's is on its way, or kept.
        if (!lf_hasText(badge->qrCodeUrl) || self->m_client.request(u"GET"_s, *badge->qrCodeUrl).url != url) {
            logInfo("The QR code came for an address that the badge no longer has, and is dropped");
            return;
        }
        badge->setQrCodeImage(picture);
        if (const MaybeError error = Badge::store().save(*badge))
            logError("Could not save the badge: %@", error->localizedDescription());
    });
}

// The address comes from the cached item, so a request parked before the badge's address changed
// is caught by the check in qrBadge. Each picture is saved there on its own, and a tag without an
// identifier leaves the picture unused.
HttpOperationPtr KVQMyBadgeManager::retryHTTPRequestOperation(const RequestCacheItem &item) {
    const MaybeText identifier = item.tag().identifier;
    return OfflineRequests::retryOperation(
        m_client, item, shared_from_this(),
        [self = shared_from_this(), identifier, url = item.request().url](const HttpReply &reply) {
            if (reply.error) {
                logError("Error during retry");
                logError("--> %@", reply.error->localizedDescription());
            } else if (identifier) {
                self->qrBadge(reply.object, *identifier, url);
            }
        });
}

void KVQMyBadgeManager::enqueBatchOfRetryRequests(const std::vector<HttpOperationPtr> &operations, Job completion) {
    m_client.enqueueBatch(operations, std::move(completion));
}

// Searches this manager's client alone; downloads started by other managers do not show up.
HttpOperationPtr KVQMyBadgeManager::activeOfflineRequest(const OfflineRequestTag &tag) {
    return OfflineRequests::activeOfflineRequest(m_client, tag);
}

} // namespace qh
