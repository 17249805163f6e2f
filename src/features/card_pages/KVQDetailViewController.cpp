/*
 * Shows one record's page, and keeps it current while it is on screen. The route's parameters name
 * the record, and `loadModel` does the work: it creates the model once, then rereads the record
 * and refreshes title, cover and table on each call. It runs whenever the page is about to appear
 * and when a sync, user or contact-sharing notice arrives. The model also supplies the names for
 * the page-view metric.
 */
#include "features/card_pages/KVQDetailViewController.h"

#include "features/card_pages/KVQDetailModel.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "model/event/Event.h"
#include "model/event/GameActions.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/people/Organization.h"
#include "model/schedule/Activity.h"
#include "model/users/User.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/contacts/ContactSharing.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/user_data/LFUserAggregateSyncController.h"
#include "telemetry/KVQMetricsManager.h"
#include "views/KVQToastView.h"
#include "views/LFContentRestrictedView.h"

namespace qh {
namespace {

const QString kTableNameParameter = u"tableName"_s;
const QString kOidParameter = u"oid"_s;

/// What opening the page of the record counts as in the event's game.
std::optional<GameTrigger> gameTriggerOf(const LFEntity *record) {
    // A sponsor flag that is not set counts as no sponsor. A null record fails the casts and gives
    // no trigger.
    if (const auto *organization = dynamic_cast<const Organization *>(record))
        return organization->isSponsor.value_or(false) ? GameTrigger::ViewSponsorDetail : GameTrigger::ViewOrgDetail;
    if (dynamic_cast<const Contact *>(record) || dynamic_cast<const Attendee *>(record))
        return GameTrigger::ViewAttendeeProfile;
    return std::nullopt;
}

} // namespace

KVQDetailViewController::KVQDetailViewController() {
    notifications().observe(
        {kKVQDownSyncSuceeded, kKVQDownSyncFinished, kKVQUserHTTPClientUserUpdatedNotification, kKVQContactShareAction},
        this, [this](const Notice &) {
            // A page off screen can ignore the notice, because `viewWillAppear` reads the record
            // again when it returns.
            if (isOnScreen())
                loadModel();
        });
    // A second observer for a notice that is also in the list above: a share reloads the page and
    // reports its outcome as a toast as well.
    notifications().observe(kKVQContactShareAction, this, [this](const Notice &notice) {
        if (isOnScreen())
            KVQToastView::toastWithText(ContactShareOutcome::fromUserInfo(notice.userInfo).toastText(), view());
    });
}

bool KVQDetailViewController::hasValidQueryParams() const {
    return lf_hasText(queryParam(kTableNameParameter)) && lf_hasText(queryParam(kOidParameter));
}

// A parameter that is absent equals no text, not even an empty one.
bool KVQDetailViewController::showsRecord(const QString &tableName, const QString &oid) const {
    return queryParam(kTableNameParameter) == tableName && queryParam(kOidParameter) == oid;
}

void KVQDetailViewController::viewWillAppear(bool animated) {
    KVQCardTableViewController::viewWillAppear(animated);
    loadModel();
}

void KVQDetailViewController::viewDidAppear(bool animated) {
    KVQCardTableViewController::viewDidAppear(animated);
    // Relies on `viewWillAppear` having run: its `loadModel` created `m_detailModel` and set the
    // title that is logged here.
    KVQMetricsManager::sharedInstance().pageView(
        title(),
        KVQMetricsManager::dictionaryWithTitle(title(), u"detail"_s, m_detailModel->tableName(), m_detailModel->oid()));
}

void KVQDetailViewController::loadModel() {
    // Taken before the model is created, as the answer is needed again after the load.
    const bool isFirstLoad = !m_detailModel;
    if (isFirstLoad) {
        m_detailModel = std::make_shared<KVQDetailModel>(queryParam(kTableNameParameter).value_or(QString()),
                                                         queryParam(kOidParameter).value_or(QString()));
        setModel(m_detailModel);
    }
    m_detailModel->loadData();
    // The trigger needs the loaded record, so it follows `loadData`. Reloads do not count as
    // opening the page again.
    if (isFirstLoad) {
        if (const auto trigger = gameTriggerOf(m_detailModel->dataObject().get()))
            port<GameActions>().actionOccured(*trigger, Event::selectedEvent());
    }
    setTitle(m_detailModel->displayName());
    updateCover();
    tableView()->reloadData();
    if (dynamic_cast<const Activity *>(m_detailModel->dataObject().get()))
        fetchCheckInCounts({m_detailModel->oid()});
}

void KVQDetailViewController::updateCover() {
    // Deleting the widget also clears the `QPointer`, so when neither case below applies,
    // `m_cover` is null and nothing is laid over the table.
    delete m_cover;
    // Restriction is tested first, because a restricted record also leaves the model without rows
    // and would otherwise be shown as missing content.
    if (m_detailModel->isAccessRestricted())
        m_cover = new LFContentRestrictedView;
    else if (m_detailModel->rowCount() == 0)
        m_cover = new EmptySetView({}, {QuillhavenStrings::MissingContentString(), {}}, {});
    if (m_cover)
        fill(view(), m_cover);
}

} // namespace qh
