#include "events/services/KVQBannerManager.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/ImagePaths.h"
#include "model/content/Banner.h"
#include "model/users/User.h"
#include "model/users/UserGroup.h"
#include "platform/Log.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "sync/down_sync/DownSyncNotifications.h"

namespace qh {

namespace {

/// Banners without an interval would otherwise follow one another as fast as they can be decoded.
constexpr Seconds kShortestInterval = 1s;

} // namespace

KVQBannerManager::KVQBannerManager() {
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) { reload(); });
    notifications().observe(kKVQDownSyncSuceeded, this, [this](const Notice &notice) { handleSyncSuccess(notice); });
}

void KVQBannerManager::startBannerRotation() {
    if (!m_isRotating)
        reload();
}

void KVQBannerManager::stopBannerRotation() {
    m_fetch.reset();
    m_timer.stop();
    m_isRotating = false;
    for (const BannerPtr &banner : std::as_const(m_banners)) {
        for (const MaybeText &url : {banner->assetUrl, banner->assetTabletUrl}) {
            if (url) {
                KVQAssetHttpClient::sharedInstance().cancelAllHTTPOperationsWithMethod(
                    u"GET"_s, stringWithScaledAssetPathString(*url));
            }
        }
    }
}

void KVQBannerManager::reload() {
    loadBanners();
    if (!std::exchange(m_isRotating, true))
        scheduleNextBannerDisplay(0s);
}

void KVQBannerManager::loadBanners() {
    m_banners = Banner::allAccessibleObjectsInDatabaseQueue(currentEventDatabaseQueue());
    m_lastBannerOid = m_banners.isEmpty() ? std::nullopt : m_banners.last()->oid;
    m_reloadNeeded = false;
}

void KVQBannerManager::handleSyncSuccess(const Notice &notice) {
    const QStringList tables = notice.userInfo[kTablesAllSetKey].toTextList();
    if (!tables.contains(Banner::tableName()) && !tables.contains(GroupRestriction::tableName()))
        return;
    if (m_banners.size() > 1)
        m_reloadNeeded = true;
    else
        reload();
}

void KVQBannerManager::scheduleNextBannerDisplay(Seconds delay) {
    m_timer.start(delay, [this] { nextBanner(); });
}

void KVQBannerManager::nextBanner() {
    const BannerPtr banner = popBannerAssets();
    if (!banner) {
        stopBannerRotation();
        m_currentBanner = nullptr; // Or a new banner view would bring the last one back.
        m_currentImage = {};
        notifications().post(KVQNotificationNoBanners);
        return;
    }

    if (banner->assetUrl)
        banner->assetUrl = stringWithScaledAssetPathString(*banner->assetUrl);
    const Owner owner = Owner(m_fetch).onMainThread();
    KVQAssetHttpClient::sharedInstance().fetchBannerAsset(
        banner,
        guarded(owner, [this, banner](const QImage &image, const auto & /*asset*/) { fetchEnded(banner, image); }),
        guarded(owner, [this, banner](const Error &error, const QString & /*address*/) {
            logError("Could not fetch asset. Error: %@", error);
            fetchEnded(banner, {});
        }));
}

KVQBannerManager::BannerPtr KVQBannerManager::popBannerAssets() {
    if (m_reloadNeeded && m_currentBanner && m_currentBanner->oid == m_lastBannerOid)
        loadBanners();
    if (m_banners.isEmpty())
        return nullptr;
    m_banners.append(m_banners.takeFirst());
    return m_banners.last();
}

void KVQBannerManager::fetchEnded(const BannerPtr &banner, const QImage &image) {
    m_currentBanner = banner;
    if (m_banners.size() > 1)
        scheduleNextBannerDisplay(std::max(Seconds(banner->displayInterval.value_or(0)), kShortestInterval));
    else if (!m_banners.contains(banner))
        scheduleNextBannerDisplay(0s); // The list was reloaded meanwhile, and has yet to be announced.
    else
        m_isRotating = false;

    if (image.isNull())
        return;
    m_currentImage = image;
    notifications().post(KVQNotificationRotateBanners,
                         {{kBannerImageKey, Value::boxing(image)},
                          {kBannerOidKey, banner->oid},
                          {kBannerAssetUrlKey, banner->assetUrl},
                          {kBannerNavigationUrlKey, banner->relatedDetailUrl().value_or(QString())}});
}

} // namespace qh
