#pragma once

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"

#include <QImage>

namespace qh {

class Banner;

/// Posted on the main thread for each banner to show.
inline const QString KVQNotificationRotateBanners = u"KVQRotateBanners"_s;
/// A boxed `QImage`.
inline const QString kBannerImageKey = u"image"_s;
inline const QString kBannerOidKey = u"oid"_s;
inline const QString kBannerAssetUrlKey = u"assetUrl"_s;
/// Empty when a tap leads nowhere.
inline const QString kBannerNavigationUrlKey = u"navigationUrl"_s;
/// Posted on the main thread when the user may see no banner.
inline const QString KVQNotificationNoBanners = u"KVQNoBanners"_s;

/// Takes the open event's banners in turn, and announces each once its picture is there. A single banner is announced
/// once and stays. Main thread only.
class KVQBannerManager : public MainThreadObject {
public:
    using BannerPtr = std::shared_ptr<Banner>;

    KVQBannerManager();

    void startBannerRotation();
    void stopBannerRotation();
    bool isRotating() const { return m_isRotating; }

    /// Starts over with the banners that the user may see now.
    void reload();

    /// The banner last shown or tried, and the picture last shown. Either may be null.
    const BannerPtr &currentBanner() const { return m_currentBanner; }
    const QImage &currentImage() const { return m_currentImage; }

private:
    void loadBanners();
    void handleSyncSuccess(const Notice &notice);
    void scheduleNextBannerDisplay(Seconds delay);
    void nextBanner();
    BannerPtr popBannerAssets();
    void fetchEnded(const BannerPtr &banner, const QImage &image);

    /// The next one first.
    QList<BannerPtr> m_banners;
    /// Where a cycle ends.
    MaybeText m_lastBannerOid;
    bool m_reloadNeeded = false;
    bool m_isRotating = false;
    BannerPtr m_currentBanner;
    QImage m_currentImage;
    Timer m_timer;
    /// Ends with each stop, so that a late picture cannot start the rotation again.
    Lifetime m_fetch;
};

} // namespace qh
