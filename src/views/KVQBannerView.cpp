/*
 * Shows one sponsor banner at a time and fades between them. Banners come from the event's banner
 * manager, read directly at construction and on activation, and from rotation notices in between;
 * both ways lead through display(), which alone changes what is shown. A null image means that
 * there is no banner, and the height, the keyboard focus, drawing and opening all follow from
 * that.
 */
#include "views/KVQBannerView.h"

#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "kit/gestures/Gesture.h"
#include "model/content/Banner.h"
#include "model/event/Event.h"
#include "model/event/GameActions.h"
#include "navigation/routes/Routes.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace qh {

KVQBannerView::KVQBannerView(QWidget *parent) : View(style::kBackground, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QuillhavenStrings::SponsorsTitle());
    setCursor(Qt::PointingHandCursor);
    (new TapGesture(this))->tapped.connect(this, [this] { open(); });
    // The view is not active yet, so this shows the banner without adding it to the metrics.
    display(currentBanner());
}

qreal KVQBannerView::bannerHeightForWidthMultiplier() {
    return Device::isTablet() ? 0.27173913 : 0.234375;
}

int KVQBannerView::bannerHeightForWidth(int width) {
    // Rounded up to whole pixels: off a tablet, a width of 320 gives 75, and 300 gives 70.3 and so
    // 71.
    return qCeil(width * bannerHeightForWidthMultiplier());
}

KVQBannerView::ShownBanner KVQBannerView::currentBanner() {
    const auto context = KVQEventContextStore::current();
    const auto manager = context ? context->bannerManager() : nullptr;
    // Each step may be missing, and then the result is an empty ShownBanner, which hasBanner()
    // reports as none.
    const auto banner = manager ? manager->currentBanner() : nullptr;
    if (!banner || banner->assetImage.isNull()) // After a failed download the picture is still that of another banner.
        return {};
    return {manager->currentImage(), banner->oid.value_or(QString()), banner->relatedDetailUrl().value_or(QString())};
}

void KVQBannerView::setActive(bool active) {
    // Setting the same state again must stop here, or the current banner would be counted once
    // more.
    if (std::exchange(m_isActive, active) == active)
        return;
    // Both observers below are tied to this lifetime, so ending it stops them; each activation
    // starts a fresh one.
    m_activity.reset();
    if (!active)
        return;
    const Owner activity = Owner(m_activity).onMainThread();
    notifications().observe(KVQNotificationRotateBanners, activity, [this](const Notice &notice) {
        const Value info = notice.userInfo;
        const Value image = info[kBannerImageKey];
        // A notice without a picture gives a null image and so counts as no banner.
        display({image.unbox<QImage>() ? *image.unbox<QImage>() : QImage(), info[kBannerOidKey].toText(),
                 info[kBannerNavigationUrlKey].toText()});
    });
    notifications().observe(KVQNotificationNoBanners, activity, [this](const Notice &) { display({}); });
    display(currentBanner()); // The rotation went on meanwhile.
}

void KVQBannerView::display(ShownBanner banner) {
    // Both must be read before the exchange below overwrites m_banner.
    const bool hadBanner = hasBanner();
    const bool isAnother = banner.oid != m_banner.oid;
    m_formerImage = std::exchange(m_banner, std::move(banner)).image;
    // A fade needs a banner on both counts: one shown before, and a different oid now. The same
    // banner shown again, or a view out of sight, has no duration.
    m_fade.start(durationIf(hadBanner && isAnother && isVisible()), [this](qreal progress) {
        m_fadeProgress = progress;
        update();
    });
    if (m_isActive && hasBanner()) {
        for (const QString &buffer : {kPageViewBannerViewsBuffer, kEventSessionBannerViewsBuffer})
            KVQMetricsManager::sharedInstance().addValue(m_banner.oid, buffer);
    }
    // The height changes only when a banner appears or goes away, not when one replaces another,
    // so layouts and listeners are told only then.
    if (hadBanner != hasBanner()) {
        setFocusPolicy(hasBanner() ? Qt::TabFocus : Qt::NoFocus);
        updateGeometry();
        hasBannerChanged.notify();
    }
}

void KVQBannerView::open() {
    if (!hasBanner())
        return;
    const ShownBanner banner = m_banner; // Opening may replace the screen, and this view with it.
    if (!banner.navigationUrl.isEmpty())
        KVQOpenUrl(banner.navigationUrl);
    auto &metrics = KVQMetricsManager::sharedInstance();
    // Only web links get this extra metric. The tap itself is logged below even when the banner
    // has no link.
    if (const auto url = Url::fromString(banner.navigationUrl); url && url->lf_isWebUrl())
        metrics.logMetricForExternalUrl(banner.navigationUrl, MetricContext::Banner);
    metrics.logMetric(u"event_banner_tapped"_s, {{"banner_oid", banner.oid}});
    port<GameActions>().actionOccured(GameTrigger::TapBanner, Event::selectedEvent());
}

void KVQBannerView::draw(QPainter &painter) {
    if (!hasBanner())
        return;
    painter.fillRect(rect(), backgroundColor());
    // The banner before leaves over the first half of a change, and the next comes in over the second: each is written
    // with its sponsor's name, and two names never stand over one another.
    const bool isLeaving = m_fadeProgress < 0.5;
    // At a progress of 0.25 the former banner is at half opacity, at 0.5 nothing shows, and at
    // 0.75 the next is at half. The initial progress of 1 draws the banner in full.
    painter.setOpacity(isLeaving ? 1 - 2 * m_fadeProgress : 2 * m_fadeProgress - 1);
    const Image &image = isLeaving ? m_formerImage : m_banner.image;
    image.fitted(size()).paintCentered(painter, rect());
}

void KVQBannerView::keyPressEvent(QKeyEvent *event) {
    // Gives the keyboard what a tap does; other keys go on to the base class.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        open();
    else
        View::keyPressEvent(event);
}

} // namespace qh
