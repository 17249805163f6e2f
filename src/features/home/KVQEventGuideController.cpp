#include "features/home/KVQEventGuideController.h"

#include "database/DatabaseContexts.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "features/home/KVQEventGuideView.h"
#include "features/home/LaunchItems.h"
#include "features/home/access/KVQLaunchItemAccessPolicy.h"
#include "features/home/launcher/KVQLaunchItemView.h"
#include "features/home/quick_feed/KVQQuickTessel.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/Layout.h"
#include "kit/gestures/Gesture.h"
#include "model/content/LaunchItem.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/routes/Routes.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "telemetry/KVQMetricsManager.h"
#include "views/KVQBannerView.h"

namespace qh {

KVQEventGuideController::KVQEventGuideController() {
    notifications().observe(kKVQDownSyncSuceeded, this, [this](const Notice &notice) {
        if (syncAffectsLaunchItems(notice))
            reload();
    });
    notifications().observe({kKVQUserHTTPClientUserUpdatedNotification, kKVQNotificationDidChangeNotificationReadCount},
                            this, [this](const Notice &) { reload(); });
}

KVQEventGuideController::~KVQEventGuideController() = default;

QWidget *KVQEventGuideController::loadView() {
    auto *container = new View;
    m_eventGuideView = new KVQEventGuideView;
    m_eventGuideView->setObjectName(u"Event Guide"_s);
    fill(container, m_eventGuideView);
    return container;
}

void KVQEventGuideController::viewDidLoad() {
    const auto name = LFLocalizationAndAccessibilityManager::EventGuideTitle();
    setTitle(name.localizedString.value_or(QString()));
    view()->setObjectName(name.accessibilityIdentifier.value_or(QString()));
    KVQNavigator::sharedInstance().setUrl(KVURLEventGuide);

    KVQLauncherView *launcher = m_eventGuideView->launcher();
    launcher->setDataSource(this);
    launcher->itemSelected.connect(this, [this](int page, int index) {
        if (const auto item = launchItemOnPage(page, index))
            visitLaunchItem(item);
    });
    onTap(m_eventGuideView->quickTessel(), guarded(this, [this] { handleQuickTesselTap(); }));
}

void KVQEventGuideController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    reload();
    logMetricPageView();
    setShowsBanners(true);
    if (m_quickTesselModel)
        m_quickTesselModel->startQuickTessel();
    else
        m_quickTesselModel = std::make_unique<KVQQuickTesselModel>(m_eventGuideView->quickTessel());
}

void KVQEventGuideController::viewDidAppear(bool) {
    const auto &drawer = KVQNavigator::sharedInstance().drawerController();
    if (!drawer || !drawer->isOpen())
        logMetricPageView();
    m_screenShotOptions.lf_takeScreenShots();
}

void KVQEventGuideController::viewWillDisappear(bool animated) {
    KVQViewController::viewWillDisappear(animated);
    setShowsBanners(false);
}

void KVQEventGuideController::viewDidDisappear(bool) {
    m_quickTesselModel->stopQuickTessel();
}

void KVQEventGuideController::setShowsBanners(bool shows) {
    if (const auto context = KVQEventContextStore::current()) {
        if (shows)
            context->bannerManager()->startBannerRotation();
        else
            context->bannerManager()->stopBannerRotation();
    }
    m_eventGuideView->bannerView()->setActive(shows);
}

void KVQEventGuideController::reload() {
    if (!m_eventGuideView)
        return;
    const Page items = LaunchItem::allObjectsOrderedBySequenceInDatabaseQueue(currentEventDatabaseQueue());
    if (items.isEmpty())
        logError("No launch items!");

    KVQLauncherView *launcher = m_eventGuideView->launcher();
    const int pageSize = launcher->pageGeometry().itemsPerPage;
    m_pages.clear();
    for (qsizetype first = 0; first < items.size(); first += pageSize)
        m_pages.append(items.mid(first, pageSize));
    launcher->reloadData();
    logDebug("Reloaded launch items");
}

std::shared_ptr<LaunchItem> KVQEventGuideController::launchItemOnPage(int page, int index) const {
    const auto item = m_pages.value(page).value(index);
    if (!item)
        logError("Launch item was not found on page at index.");
    return item;
}

KVQLaunchItemView *KVQEventGuideController::viewForItemOnPage(int page, int index) {
    auto *icon = new KVQLaunchItemView(m_eventGuideView->launcher()->pageGeometry().cellSize);
    if (const auto item = launchItemOnPage(page, index)) {
        icon->updateWithLaunchItem(*item, isEventTesselLaunchItem(*item) ? eventTesselNotificationCountInDatabaseQueue(
                                                                               *item, currentEventDatabaseQueue())
                                                                         : 0);
    }
    return icon;
}

void KVQEventGuideController::handleQuickTesselTap() {
    if (m_quickTesselModel && m_quickTesselModel->url())
        KVQOpenUrl(m_quickTesselModel->url());
}

void KVQEventGuideController::setQueryParams(const Value::Object &params) {
    m_forwardToLaunchItemOid = params.value(kTouchedLaunchItemOidKey).asText();
    m_screenShotOptions.lf_setupScreenShotOptions(params);
}

void KVQEventGuideController::navigatorDidOpenUrlString(const QString &) {
    const MaybeText oid = std::exchange(m_forwardToLaunchItemOid, std::nullopt);
    // Any link can name an item, so only those that the user's groups allow are looked at.
    for (const auto &item : LaunchItem::allObjectsOrderedBySequenceInDatabaseQueue(currentEventDatabaseQueue())) {
        if (oid && item->oid == oid)
            visitLaunchItem(item);
    }
}

void KVQEventGuideController::logMetricPageView() {
    const QString page = u"event_guide"_s;
    KVQMetricsManager::sharedInstance().pageView(page, KVQMetricsManager::dictionaryWithTitle(page, u"home"_s));
}

} // namespace qh
