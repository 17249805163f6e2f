/*
 * Lists the leads gathered for the selected event, offers the scanner to add more, and opens the
 * survey of a tapped lead. The submit URL worked out from the event and its user is the model's
 * filter: refreshData() hands it over and starts a load, which runs on the lead queue and ends in
 * tableViewModelDidFinishLoad(), where either the rows or the empty view is chosen. Saved leads
 * reach the table through the model's own watch on the store, while news about the user comes
 * through handleUserUpdated().
 */
#include "features/leads/KVQLeadsListViewController.h"

#include "features/leads/KVQBarcodeScanningViewController.h"

#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "theme/images/Images.h"
#include "views/KVQTiledTextureView.h"

namespace qh {
namespace {

using namespace QuillhavenStrings;
namespace Pairs = LFLocalizationAndAccessibilityManager;

// Null also when no event is selected, so a caller that gets a user knows that there is an event
// too.
UserPtr eventUser() {
    const Event::Ptr event = Event::selectedEvent();
    return event ? event->user() : nullptr;
}

} // namespace

KVQLeadsListView::KVQLeadsListView() : m_tableView(new KVQTableView) {
    // The table lies over the texture, and its clear background lets the texture show between the
    // cards.
    auto *background = KVQTiledTextureView::detailBackground();
    background->setParent(this);
    fill(this, background);
    m_tableView->setParent(this);
    m_tableView->setBackgroundColor(style::kClear);
    fill(this, m_tableView);
    m_tableView->raise();
}

KVQLeadsListViewController::KVQLeadsListViewController() : m_leadsListModel(std::make_shared<KVQLeadsListModel>()) {
    setTitle(LeadScanningTitle());
    setModel(m_leadsListModel);
}

// Absent when the user gathers no leads for the event or has no URL; of several URLs, the first
// one counts.
MaybeText KVQLeadsListViewController::currentSubmitUrl() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = eventUser();
    if (!user || !user->isLeadGathererForEvent(event))
        return std::nullopt;
    const QStringList urls = KVQLeadGatheringManager::submitUrlsForUser(*user, *event->oid);
    return urls.isEmpty() ? std::nullopt : MaybeText(urls.first());
}

QWidget *KVQLeadsListViewController::loadView() {
    auto *list = new KVQLeadsListView;
    list->setObjectName(u"My Lead Scanning View"_s);
    KVQTableView *table = list->tableView();
    // The model dequeues by this identifier and casts the cell statically to KVQLeadCardCell, so
    // the identifier and the class must stay paired.
    table->registerCell<KVQLeadCardCell>(KVQLeadCardCell::reuseIdentifier());
    table->setEstimatedRowHeight(80);
    auto *topGap = new View;
    topGap->setFixedHeight(6);
    table->setTableHeaderView(topGap);
    setTableView(table);
    return list;
}

void KVQLeadsListViewController::viewDidLoad() {
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this,
                            [this](const Notice &) { handleUserUpdated(); });
    tableView()->setDataSource(m_leadsListModel.get());
    refreshData();
}

void KVQLeadsListViewController::viewWillAppear(bool animated) {
    KVQTableViewController::viewWillAppear(animated);
    // A tablet goes back along its stack; a phone opens the side menu, from which the list is reached.
    navigationItem().setLeftBarButtonItem(Device::isTablet()
                                              ? KVQBackBarButtonItem::backButtonItemWithTarget(
                                                    this, [] { KVQNavigator::sharedInstance().popViewController(); })
                                              : directoryBackButton());
    auto scan = BarButtonItem::withTitle(LeadScanningScan(), this, [this] { scanLead(); });
    scan->setAccessibleName(LeadScanningScanButtonAccessibilityLabel());
    scan->setAccessibilityIdentifier(u"lead_scan_button"_s);
    navigationItem().setRightBarButtonItem(scan);
}

void KVQLeadsListViewController::refreshData() {
    // The filter has to be set first, because loadData() copies it into the job for the lead
    // queue.
    m_leadsListModel->submitUrl = currentSubmitUrl();
    m_leadsListModel->loadData();
}

void KVQLeadsListViewController::handleUserUpdated() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = eventUser();
    // A gatherer's list is read again when the URL differs or is still absent: from "a" to "b" it
    // reloads, from "a" to "a" it does not. For anyone else it reloads just once, to drop a URL
    // left in the model; after that the filter is absent and further notices change nothing.
    if (user && user->isLeadGathererForEvent(event)
            ? m_leadsListModel->submitUrl != currentSubmitUrl() || !m_leadsListModel->submitUrl
            : m_leadsListModel->submitUrl.has_value())
        refreshData();
}

void KVQLeadsListViewController::tableViewModelDidFinishLoad(KVQTableViewModel &model) {
    KVQTableViewController::tableViewModelDidFinishLoad(model);
    // This also runs after the loads that follow a save, so the first scanned lead takes the empty
    // view away.
    if (m_leadsListModel->rowCount() > 0) {
        removeEmptySetView();
        return;
    }
    showEmptySetViewWithTitle(Pairs::LeadScanningEmptyStateTitle(), Pairs::LeadScanningEmptyStateBody(),
                              lf_bundleImageNamed(u"empty-set-views/icon_leads.png"_s),
                              Pairs::LeadScanningEmptyStateButtonTitle(), [this] { scanLead(); });
}

void KVQLeadsListViewController::scanLead() {
    // The answer comes on a later turn of the main queue, not within this call; a refusal leaves
    // the list as it is.
    KVQBarcodeScanningViewControllerProxy::requestCameraAccessWithCompletion(guarded(this, [this](bool granted) {
        if (granted)
            present(KVQBarcodeScanningViewControllerProxy::createLeadScanningViewController(), false);
    }));
}

void KVQLeadsListViewController::didSelectRow(TableView &table, IndexPath indexPath) {
    // Done before the checks, so that a row whose survey cannot be opened does not stay selected.
    table.deselect();
    const MaybeText eventOid = Event::selectedEventOid();
    const UserPtr user = eventUser();
    if (!eventOid || !user || !user->leadGatheringSurveyIdForEvent(*eventOid))
        return logDebug("SURVEY: Aborting survey launch 'survey id not found'");
    const MaybeText leadOid = m_leadsListModel->leadOidForIndexPath(indexPath);
    if (!lf_hasText(leadOid))
        return logDebug("SURVEY: Aborting survey launch 'lead oid not found'");
    const MaybeText route = KVQLeadGatheringManager::surveyUrlForLeadOid(*leadOid, *eventOid);
    if (!lf_hasText(route))
        return logDebug("SURVEY: Aborting survey launch 'survey url not found'");

    // Disabling the navigation controller's view, where there is one, also blocks its bar, so no
    // second survey or scan can be started from there meanwhile.
    QWidget *blocked = navigationController() ? navigationController()->view() : view();
    blocked->setEnabled(false);
    QPointer<ProgressOverlay> overlay = ProgressOverlay::showIn(view());
    // The result is ignored because the screen must be usable again either way. Both widgets may
    // be gone by the time the answer comes, hence the guarded pointers and the checks.
    KVQNavigator::sharedInstance().open(*route, [overlay, blocked = QPointer<QWidget>(blocked)](bool) {
        if (overlay)
            overlay->dismiss(true);
        if (blocked)
            blocked->setEnabled(true);
    });
}

} // namespace qh
