/*
 * Turns the text of a read code into an action, along one of two paths that scannerMode picks. In
 * lead mode the screen is locked under an overlay, the lead is found or stored on the lead queue,
 * and a dispatch group holds the next step back until both the save and the overlay's least time
 * are done. In QR mode the text is classified and a sheet offers the fitting action, with the
 * button's title as the key to the member function that runs. Both paths keep the text and a weak
 * pointer to the screen in members, because most of the work happens in later callbacks.
 */
#include "features/leads/KVQBarcodeResponder.h"

#include "features/leads/KVQBarcodeScanningViewController.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "database/stores/Lead.h"
#include "database/stores/ObjectStore.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "kit/controllers/Dismissal.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/DetailUrl.h"
#include "model/event/Event.h"
#include "model/people/Contact.h"
#include "model/people/Organization.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "sync/contacts/ContactSharing.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

using namespace QuillhavenStrings;

/// What a save on the lead queue found.
struct SavedLead {
    MaybeText oid;
    // What the upload takes to find the record, whereas the oid names the lead to the survey and
    // the metric.
    MaybeText identifier;
    bool wasUploaded = false;
};

const char *typeValue(KVQBarcodeResponder::ResultType type) {
    switch (type) {
    case KVQBarcodeResponder::ResultType::WebUrl:
        return "web";
    case KVQBarcodeResponder::ResultType::KvUrl:
        return "kvurl";
    case KVQBarcodeResponder::ResultType::MeCard:
        return "mecard";
    case KVQBarcodeResponder::ResultType::Unrecognized:
        return "unrecognized";
    }
    return "unrecognized";
}

UserPtr eventUser() {
    const Event::Ptr event = Event::selectedEvent();
    return event ? event->user() : nullptr;
}

/// The exhibitor's lead of that badge, made when there is none yet: the same badge scanned again is the same lead.
SavedLead saveLead(const QString &text, const QString &submitUrl, MaybeError &error) {
    // Text and submit url together make the key, so one badge scanned for two submit urls gives
    // two leads.
    const Lead::List earlier = Lead::store().fetchItems<Lead>({{u"rawData"_s, text}, {u"submitUrl"_s, submitUrl}},
                                                              {{kLeadScannedAtAttribute, false}});
    Lead::Ptr lead = earlier.value(0);
    if (!lead) {
        lead = std::make_shared<Lead>();
        lead->rawData = text;
        lead->scannedAt = Clock::now();
        lead->submitUrl = submitUrl;
        // Made here rather than by the upload, so the survey and the metric can name the lead at
        // once.
        lead->oid = KVQOidGenerator::generateOidString();
        error = Lead::store().save(*lead);
        // An empty result goes with the error, and the caller has to look at the error first.
        if (error)
            return {};
    }
    return {lead->oid, Lead::store().recordIdentifier(*lead), lead->uploadedAt.has_value()};
}

// Strips nothing but spaces and tabs, so a line break at either end stays. For two spaces, an "a"
// and a tab, first stops at 2 and last at 3, which leaves the "a". In a text of blanks alone first
// runs up to last, and the result is empty.
QString trimmedOfSpacesAndTabs(const QString &text) {
    qsizetype first = 0, last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return text.mid(first, last - first);
}

} // namespace

// The keys must come from the same text functions that qrResult uses for its buttons, because a
// title that is not found here does nothing when tapped.
KVQBarcodeResponder::KVQBarcodeResponder()
    : m_actionSheetSelectorLookup{{AddAsContactAction(), &KVQBarcodeResponder::addAsContact},
                                  {OpenURLAction(), &KVQBarcodeResponder::openUrl}} {}

KVQBarcodeResponder::~KVQBarcodeResponder() = default;

// To be called before the scan result is handed over, as the lead metric reports this name. A
// symbology outside the table leaves it empty.
void KVQBarcodeResponder::setScanType(CodeSymbology symbology) {
    static const std::map<CodeSymbology, QString> names{{CodeSymbology::UpcE, u"upc_e"_s},
                                                        {CodeSymbology::Code39, u"code_39"_s},
                                                        {CodeSymbology::Code39Mod43, u"code_39_mod_43"_s},
                                                        {CodeSymbology::Ean13, u"ean_13"_s},
                                                        {CodeSymbology::Ean8, u"ean_8"_s},
                                                        {CodeSymbology::Code93, u"code_93"_s},
                                                        {CodeSymbology::Code128, u"code_128"_s},
                                                        {CodeSymbology::Pdf417, u"pdf417"_s},
                                                        {CodeSymbology::Qr, u"qr"_s},
                                                        {CodeSymbology::Aztec, u"aztec"_s}};
    const auto found = names.find(symbology);
    m_scanType = found == names.end() ? QString() : found->second;
}

// The url tests come first, so a text that passes one of them is not taken for a card. The card's
// prefix is compared without regard to case, but must stand at the very start: "mecard:N:Doe;;"
// counts as a MeCard.
KVQBarcodeResponder::ResultType KVQBarcodeResponder::scanResultTypeForString(const QString &text) {
    const std::optional<Url> url = Url::fromString(text);
    if (url && url->lf_isWebUrl())
        return ResultType::WebUrl;
    if (url && url->lf_isKvUrl())
        return ResultType::KvUrl;
    if (text.toUpper().startsWith(u"MECARD:"_s))
        return ResultType::MeCard;
    return ResultType::Unrecognized;
}

// Null both when the screen is gone and when it does not implement the protocol, so callers need
// just one check.
KVQBarcodeScanningProtocol *KVQBarcodeResponder::scanner() const {
    return dynamic_cast<KVQBarcodeScanningProtocol *>(m_scanningController.data());
}

std::shared_ptr<KVQLeadGatheringManager> KVQBarcodeResponder::leadGatheringManager() {
    if (!m_leadGatheringManager)
        m_leadGatheringManager = std::make_shared<KVQLeadGatheringManager>();
    return m_leadGatheringManager;
}

void KVQBarcodeResponder::barcodeScanningViewControllerScanResult(const QString &text, ViewController &sender) {
    // Stored before the branch, because the later steps read the text and the screen from these
    // members and not from arguments.
    m_scanResult = text;
    m_scanningController = &sender;
    if (scannerMode == Mode::Lead)
        leadResult();
    else
        qrResult();
}

void KVQBarcodeResponder::barcodeScanningViewControllerDidCancel(ViewController &sender) {
    sender.dismiss(true);
}

void KVQBarcodeResponder::barcodeScanningViewControllerDidRotate(ViewController &sender) {
    if (!m_leadAddOptionsActionSheet || !m_leadAddOptionsActionSheet->isVisible())
        return;
    // The old sheet is closed as if cancelled, and the stored text is then handled again to build
    // a sheet for the new layout. The text passed on is m_scanResult itself, and assigning a
    // QString to itself leaves it unchanged.
    m_leadAddOptionsActionSheet->dismiss(m_leadAddOptionsActionSheet->cancelButtonIndex(), false);
    barcodeScanningViewControllerScanResult(m_scanResult, sender);
}

// Lead mode

void KVQBarcodeResponder::leadResult() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = eventUser();
    // A user is found only through a selected event, so event is not null beyond this check.
    if (!user || !user->isLeadGathererForEvent(event))
        return;
    saveLeadAndLaunchSurvey(user->leadGatheringSurveyIdForEvent(*event->oid).has_value());
}

void KVQBarcodeResponder::saveLeadAndLaunchSurvey(bool launchSurvey) {
    KVQBarcodeScanningProtocol *screen = scanner();
    if (screen)
        screen->disableUserInteraction();
    m_overlay = ProgressOverlay::showIn(m_scanningController->view());
    // Cleared up front, so that a failed save cannot lend the previous lead's oid to the survey or
    // the metric.
    m_leadOid.reset();

    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = eventUser();
    const QString submitUrl =
        user && event ? KVQLeadGatheringManager::submitUrlsForUser(*user, *event->oid).value(0) : QString();
    // The group is entered once for the overlay's time and once more for the save, if there is
    // one. A save of 0.3 seconds therefore goes on after 2 seconds, and one of 3 seconds after 3.
    // Without a submit url the 2 seconds alone count, long enough to read the message.
    const DispatchGroup group;
    group.enter();
    callAfter(kOverlayTime, this, [group] { group.leave(); });
    if (submitUrl.isEmpty()) {
        m_overlay->setText(LeadNotSavedMessage());
    } else {
        group.enter();
        const auto saved = guarded(this, [this, group](const SavedLead &lead, const MaybeError &error) {
            if (error) {
                KVQCoreDataErrorReporting(u"barcodeScanningViewControllerScanResult:sender:"_s, error);
                // The overlay may be gone by now, which changes nothing about the lead: its oid
                // and upload are handled whether or not the overlay is there.
                if (m_overlay) {
                    m_overlay->setMode(ProgressOverlay::Mode::Text);
                    m_overlay->setText(LeadNotSavedMessage());
                }
            } else {
                if (m_overlay) {
                    m_overlay->setCustomImage(lf_bundleImageNamed(u"lead-gathering/lead-saved.png"_s));
                    m_overlay->setMode(ProgressOverlay::Mode::CustomView);
                    m_overlay->setText(LeadSavedMessage());
                }
                // The order matters from here on. The metric reads m_leadOid, and leaving the
                // group lets continueAfterSave read it, so it has to be set before both.
                m_leadOid = lead.oid;
                // A lead found from an earlier scan is sent again only if it has no upload time
                // yet.
                if (lead.identifier && !lead.wasUploaded)
                    leadGatheringManager()->uploadLeadWithId(*lead.identifier);
            }
            logLeadMetric();
            group.leave();
        });
        // Text and url travel as copies, so the work on the lead queue does not read members that
        // belong to the main thread.
        KVQLeadGatheringManager::leadQueue().async([text = m_scanResult, submitUrl, saved] {
            MaybeError error;
            const SavedLead lead = saveLead(text, submitUrl, error);
            saved(lead, error);
        });
    }
    group.notify(mainQueue(), guarded(this, [this, launchSurvey] { continueAfterSave(launchSurvey); }));
}

void KVQBarcodeResponder::continueAfterSave(bool launchSurvey) {
    // A survey is answered about a lead: without a saved one there is nothing to ask about.
    const MaybeText eventOid = Event::selectedEventOid();
    const MaybeText route = launchSurvey && m_leadOid && eventOid
                                ? KVQLeadGatheringManager::surveyUrlForLeadOid(*m_leadOid, *eventOid)
                                : std::nullopt;
    // No survey was launched, so the second argument has no effect in finish.
    if (!route)
        return finish(false, true);
    KVQNavigator::sharedInstance().open(*route, guarded(this, [this](bool opened) { finish(true, opened); }));
}

// Unlocks the screen and picks how to go on. If a survey opened, scanning waits until the scanner
// appears again. If none did, it restarts at once where the screen offers scanning, and otherwise
// the screen is dismissed.
void KVQBarcodeResponder::finish(bool launchedSurvey, bool opened) {
    KVQBarcodeScanningProtocol *screen = scanner();
    if (screen)
        screen->enableUserInteraction();
    if (launchedSurvey && opened && screen) {
        screen->startScanningOnNextViewDidAppear();
    } else if (screen && screen->offersScanning()) {
        screen->startScanning();
    } else if (m_scanningController) {
        // When the screen itself leaves, the overlay goes first and without animation.
        if (m_overlay)
            m_overlay->dismiss(false);
        m_scanningController->dismiss(true);
    }
    if (m_overlay)
        m_overlay->dismiss(true);
}

// Also runs after a failed save, in which case m_leadOid is empty.
void KVQBarcodeResponder::logLeadMetric() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = eventUser();
    const auto organization = user && event ? user->leadGatheringOrganizationForEvent(*event->oid) : nullptr;
    KVQMetricsManager::sharedInstance().logMetric(
        u"event_lead_action"_s,
        {{u"action"_s, u"scanned"_s},
         {u"entity_oid"_s, lf_coalesceString(organization ? organization->oid : std::nullopt)},
         {u"entity_table_name"_s, organization ? organization->objectClass().dbTableName() : QString()},
         {u"lead_oid"_s, lf_coalesceString(m_leadOid)},
         {u"code_type"_s, m_scanType},
         {u"user_oid"_s, lf_coalesceString(user ? user->oid() : std::nullopt)}});
}

// QR mode

void KVQBarcodeResponder::qrResult() {
    const ResultType type = scanResultTypeForString(m_scanResult);
    QStringList titles;
    if (type == ResultType::WebUrl || type == ResultType::KvUrl)
        titles.append(OpenURLAction());
    else if (type == ResultType::MeCard)
        titles.append(AddAsContactAction());

    // Just the unrecognized type leaves the list empty; the other three types each add one title.
    if (titles.isEmpty()) {
        lf_enqueueAlertWithTitle(BarcodeUnrecognizedMessage(), QString(), {}, guarded(this, [this] {
                                     if (m_scanningController)
                                         m_scanningController->dismiss(false);
                                 }));
    } else {
        m_leadAddOptionsActionSheet = std::make_shared<ActionSheet>();
        for (const QString &title : titles)
            m_leadAddOptionsActionSheet->addButton(title);
        m_leadAddOptionsActionSheet->addCancelButton(CancelButtonTitle());
        // The sheet is captured as a plain pointer, since a shared one held by its own signal
        // would keep the sheet alive for good. The pointer also tells the handler which sheet is
        // reporting.
        m_leadAddOptionsActionSheet->dismissed.connect(this, [this, sheet = m_leadAddOptionsActionSheet.get()](
                                                                 int index) { actionSheetDidDismiss(sheet, index); });
        m_leadAddOptionsActionSheet->showFrom(m_scanningController ? m_scanningController->view() : nullptr);
    }
    // Logged when the code is read, whatever the user then picks, and for unrecognized codes too.
    KVQMetricsManager::sharedInstance().logMetric(u"qr_scan"_s, {{u"type"_s, QString::fromLatin1(typeValue(type))}});
}

void KVQBarcodeResponder::actionSheetDidDismiss(const ActionSheet *dismissed, int index) {
    // A turn of the tablet replaces the sheet, and the one it replaced is told of its dismissal after that.
    const std::shared_ptr<ActionSheet> sheet = takeDismissed(m_leadAddOptionsActionSheet, dismissed);
    if (!sheet)
        return;
    // Closing the sheet without a choice means going back to scanning where the screen offers it,
    // and leaving the screen where it does not.
    if (index == sheet->cancelButtonIndex() || index == Prompt::kNoButton) {
        if (scanner() && scanner()->offersScanning())
            callAfter(std::chrono::milliseconds(100), this, [this] {
                // A sheet shown meanwhile keeps the scanner waiting.
                if (scanner() && !m_leadAddOptionsActionSheet)
                    scanner()->startScanning();
            });
        else if (m_scanningController)
            m_scanningController->dismiss(true);
        return;
    }
    const auto operation = m_actionSheetSelectorLookup.find(sheet->buttons().value(index).title);
    if (operation != m_actionSheetSelectorLookup.end())
        (this->*operation->second)();
}

void KVQBarcodeResponder::openUrl() {
    const QString url = trimmedOfSpacesAndTabs(m_scanResult);
    if (!m_scanningController)
        return;
    // The url is copied into the callback, which therefore does not need the responder. The screen
    // holds the responder and may take it along when it goes.
    m_scanningController->dismiss(false, [url] { KVQOpenUrl(url); });
}

void KVQBarcodeResponder::addAsContact() {
    Contact::Ptr contact = Contact::fromMeCard(m_scanResult);
    if (!contact) {
        logError("Could not read a contact from the scanned card");
        return;
    }
    // A contact that is already known takes the new one's place and is opened as it is, with
    // nothing saved.
    if (const Contact::Ptr duplicate = contact->duplicateContactForNewMeCard()) {
        contact = duplicate;
    } else if (MaybeError error; !contact->saveInDatabaseQueue(currentAttendeeDatabaseQueue(), &error)) {
        logError("Could not save the scanned contact: %@", error ? error->localizedDescription() : QString());
        return;
    }
    const MaybeText oid = contact->oid;
    // Holds just the oid, so it can run after the screen and the responder are gone. With a screen
    // it waits for the dismissal, so the contact does not open underneath it.
    const auto open = [oid] {
        KVQOpenUrl(KVQDetailUrl(u"contacts"_s, oid));
        ContactShareOutcome{ContactShareAction::Scan, oid.value_or(QString())}.post();
    };
    if (m_scanningController)
        m_scanningController->dismiss(false, open);
    else
        open();
}

} // namespace qh
