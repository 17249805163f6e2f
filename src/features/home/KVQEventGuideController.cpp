/*
 * Shows the event's launch items as pages of icons, with a banner and a quick tessel above them.
 * Syncs, user updates and read-count changes lead to reload, which reads the items from the
 * database, cuts them into m_pages and tells the launcher to ask for its icons again. The launcher
 * calls back through the data source methods, so m_pages has to be complete before it reloads.
 * Page and index together name an item, both for drawing and for taps. Banners and the quick
 * tessel run only while the screen shows.
 */
#include "features/home/KVQEventGuideController.h"

#include "database/DatabaseContexts.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "features/home/KVQEventGuideView.h"
#include "features/home/LaunchItems.h"
#include "features/home/access/KVQLaunchItemAccessPolicy.h"
#include "features/home/launcher/KVQLaunchItemView.h"
#include "features/home/quick_feed/KVQQuickTessel.h"
#include "foundation/strings/Strings.h"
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
#include "theme/KVQThemeDefaults.h"
#include "theme/KVQThemeEngine.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "views/KVQBannerView.h"

namespace qh {
namespace {

/// What tells an item from one that took its place, or changed.
auto identity(const LaunchItem &item) {
    // An edited item keeps its oid but gets another updatedAt, so it no longer matches. The pair
    // holds copies and can wait in a closure after the item is gone.
    return std::pair(item.oid, item.updatedAt);
}

} // namespace

KVQEventGuideController::KVQEventGuideController() {
    // Observed from construction on, so a sync can arrive before the view exists; reload then
    // returns at once and viewWillAppear reads the items later.
    notifications().observe(kKVQDownSyncSuceeded, this, [this](const Notice &notice) {
        if (syncAffectsLaunchItems(notice))
            reload();
    });
    // The user decides which items are allowed, and the read count changes the number on an event
    // tessel icon.
    notifications().observe({kKVQUserHTTPClientUserUpdatedNotification, kKVQNotificationDidChangeNotificationReadCount},
                            this, [this](const Notice &) { reload(); });
}

// Defined here because the header only declares KVQQuickTesselModel, and unique_ptr needs the
// complete type to delete it.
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
    // Registered only now, since themeDidChange uses m_eventGuideView without a null check.
    notifications().observe({KVQThemeEngineColorsDidChangeNotification, KVQThemeEngineImagesDidChangeNotification},
                            this, [this](const Notice &notice) { themeDidChange(notice); });
}

// The icons are made again, in the new colours and pictures; the pages stay.
void KVQEventGuideController::themeDidChange(const Notice &notice) {
    // The page dots take a new colour only if the notice lists the icon text key among its
    // changes; an image change leaves them alone.
    if (notice.name == KVQThemeEngineColorsDidChangeNotification &&
        notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList().contains(themeKey::kLaunchIconsText))
        m_eventGuideView->updatePageControlWithThemeColor(themeColor(themeKey::kLaunchIconsText));
    m_eventGuideView->launcher()->reloadData();
}

void KVQEventGuideController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    reload();
    logMetricPageView();
    setShowsBanners(true);
    // The model is made on the first appearance and kept; later ones restart what viewDidDisappear
    // stopped.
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
    // Relies on viewWillAppear having made the model.
    m_quickTesselModel->stopQuickTessel();
}

void KVQEventGuideController::setShowsBanners(bool shows) {
    // Without a current event there is no rotation to start or stop, but the banner view is still
    // switched.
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
    // An empty list is logged and still shown: the old pages are cleared and the launcher is left
    // with none.
    if (items.isEmpty())
        logError("No launch items!");

    KVQLauncherView *launcher = m_eventGuideView->launcher();
    const int pageSize = launcher->pageGeometry().itemsPerPage;
    m_pages.clear();
    // The step must be above zero for the loop to end. With 20 items and 9 to a page, the pages
    // start at 0, 9 and 18, and mid cuts the last one to the 2 items left.
    for (qsizetype first = 0; first < items.size(); first += pageSize)
        m_pages.append(items.mid(first, pageSize));
    launcher->reloadData();
    logDebug("Reloaded launch items");
}

std::shared_ptr<LaunchItem> KVQEventGuideController::launchItemOnPage(int page, int index) const {
    // QList::value gives an empty page or a null item when out of range, so a place that a reload
    // has removed yields null instead of a failed assertion.
    const auto item = m_pages.value(page).value(index);
    if (!item)
        logError("Launch item was not found on page at index.");
    return item;
}

KVQLaunchItemView *KVQEventGuideController::viewForItemOnPage(int page, int index) {
    // An icon is returned even if its item is missing; it then stays blank.
    auto *icon = new KVQLaunchItemView(m_eventGuideView->launcher()->pageGeometry().cellSize);
    if (const auto item = launchItemOnPage(page, index)) {
        // The count is looked up only for event tessel items; the others get 0.
        icon->updateWithLaunchItem(*item, isEventTesselLaunchItem(*item) ? eventTesselNotificationCountInDatabaseQueue(
                                                                               *item, currentEventDatabaseQueue())
                                                                         : 0);
        loadImageForLaunchItemView(icon, *item, page, index);
    }
    return icon;
}

// The default picture shows at once. One that had to be fetched goes to the icon now at that place, if that still
// shows the same item as it was when the picture was asked for.
void KVQEventGuideController::loadImageForLaunchItemView(KVQLaunchItemView *view, const LaunchItem &item, int page,
                                                         int index) {
    if (!lf_hasText(item.iconName))
        return;
    const KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
    if (theme.hasDefaultImageForKey(*item.iconName))
        view->setImage(KVQThemeDefaults::defaultImageForKey(*item.iconName), false);
    theme.themedImageWithImageKey(
        *item.iconName, themeKey::kEventIconsTint,
        guarded(this, [this, view = QPointer(view), page, index, loaded = identity(item)](const Image &image,
                                                                                          bool isImmediate) {
            if (!image) {
                logError("Did not download launch icon image successfully for page: %@ row: %@", page, index);
                return;
            }
            // An immediate picture goes straight to the icon that asked, with no need to look up
            // its place.
            if (isImmediate) {
                if (view)
                    view->setImage(image, false);
                return;
            }
            // A reload may have moved or removed the item while the picture was on its way. If
            // another item now stands at page 0, index 2, the identities differ and the picture is
            // dropped.
            const auto current = m_pages.value(page).value(index);
            if (!current || identity(*current) != loaded)
                return;
            // Looked up afresh, because reloadData may have put a new icon in the place of the one
            // that asked.
            if (KVQLaunchItemView *shown = m_eventGuideView->launcher()->viewForItem(page, index))
                shown->setImage(image, true);
        }));
}

void KVQEventGuideController::handleQuickTesselTap() {
    // Until the model exists and has a link, a tap does nothing.
    if (m_quickTesselModel && m_quickTesselModel->url())
        KVQOpenUrl(m_quickTesselModel->url());
}

void KVQEventGuideController::setQueryParams(const Value::Object &params) {
    // Kept until navigatorDidOpenUrlString uses it, and overwritten by the next set of parameters.
    m_forwardToLaunchItemOid = params.value(kTouchedLaunchItemOidKey).asText();
    m_screenShotOptions.lf_setupScreenShotOptions(params);
}

void KVQEventGuideController::navigatorDidOpenUrlString(const QString &) {
    // Taken out before any item is visited, so one request is followed once and a link opened
    // later does not repeat it. With no oid waiting, nothing is visited.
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
