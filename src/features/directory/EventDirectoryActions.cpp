/*
 * Carries out what a tap or long press on a directory row asks for: download, pause, resume, open,
 * ask for a code or delete. didSelectRow chooses the action; a running download then reports to
 * eventModuleStatusUpdateForEvent, which redraws the row and may open the event once installed.
 * Two flags tie the steps together: m_shouldAutoLaunchEvents holds back that opening while a code
 * is dealt with, and m_isAskingForCode keeps the table from acting on taps meanwhile. Whoever adds
 * a way out of the code dialog has to restore both.
 */
#include "database/DatabaseContexts.h"
#include "events/directory/KVQCheckAccessHttpClient.h"
#include "events/downloads/KVQEventInflationClient.h"
#include "events/downloads/PackageSource.h"
#include "events/launch/EventShell.h"
#include "features/directory/KVQEventDirectoryCell.h"
#include "features/directory/KVQEventDirectoryController.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/DrawerController.h"
#include "kit/controls/SearchBar.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/http/UrlError.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

const QString kCodeField = u"event_code"_s;

/// A tap takes a download off the queue, goes on with a stopped one, and pauses any other.
void toggleDownload(const KVQEventModule::Ptr &module) {
    KVQEventModuleManager &manager = KVQEventModuleManager::sharedInstance();
    // Starting, Downloading and Unpacking are among the statuses that fall through to the pause.
    if (module->status == ModuleStatus::Queued)
        manager.removeEventModule(module);
    else if (module->status == ModuleStatus::Paused || module->status == ModuleStatus::Failed)
        manager.resumeEventModule(module);
    else
        manager.pauseEventModule(module);
}

void presentAlertForError(const Error &error) {
    switch (error.code) {
    // These five all mean that the server could not be reached, and share one message.
    case kUrlErrorNotConnectedToInternet:
    case kUrlErrorNetworkConnectionLost:
    case kUrlErrorTimedOut:
    case kUrlErrorCannotFindHost:
    case kUrlErrorCannotConnectToHost:
        return KVQPopup(Strings::ConnectionFailureError(), Strings::ConnectionFailureMessage());
    case kDownloadErrorNotEnoughSpace:
        return KVQPopup(Strings::CannotDownloadError(), Strings::NotEnoughSpaceError());
    // A refused package brings its own explanation, which is shown in place of a fixed text.
    case kDownloadErrorPackageRefused:
        return KVQPopup(Strings::CannotDownloadError(), error.localizedDescription());
    default:
        return KVQPopup({}, Strings::CannotOpenError());
    }
}

} // namespace

void KVQEventDirectoryController::downloadEvent(const Event::Ptr &event, bool showActivityIndicator) {
    if (showActivityIndicator)
        setLoading(true);
    KVQEventModuleManager::sharedInstance().setupAndEnqueueDownloadForEvent(event);
}

// The table takes no taps from the moment the dialog is asked for until its code has been answered, so that taps
// meanwhile cannot queue another dialog, which would come up over the guide once the event has opened.
void KVQEventDirectoryController::presentPasswordDialogForPrivateEvent(const Event::Ptr &event) {
    if (m_isAskingForCode)
        return;
    // An earlier download may finish while the dialog is up; with this off,
    // launchIfNothingElseIsGoingOn does not open its event.
    m_shouldAutoLaunchEvents = false;
    m_isAskingForCode = true;
    m_passwordInputDialog = lf_alertWithTitle(Strings::EnterEventCodeTitle(), {});
    m_passwordInputDialog->addTextField({.key = kCodeField, .isSecure = true});
    const int download = m_passwordInputDialog->addButton(Strings::DownloadEventButtonTitle(), {},
                                                          guarded(this, [this, event](const Alert::Form &form) {
                                                              checkAccessAndLaunchEvent(event, form.value(kCodeField));
                                                          }));
    m_passwordInputDialog->addCancelButton(Strings::CancelButtonTitle(),
                                           guarded(this, [this] { m_shouldAutoLaunchEvents = true; }));
    // After the download button the access check is still to be answered, so the flag stays set
    // and checkAccessAndLaunchEvent clears it. Any other button ends the matter here.
    m_passwordInputDialog->dismissed.connect(this, [this, download](int index) {
        if (index != download)
            m_isAskingForCode = false;
    });
    lf_enqueue(m_passwordInputDialog);
}

void KVQEventDirectoryController::dismissPasswordDialogForPrivateEvent() {
    // The cancel button's index is passed because the dismissed handler would take the download
    // button's for a code still being checked.
    if (m_passwordInputDialog)
        m_passwordInputDialog->dismiss(m_passwordInputDialog->cancelButtonIndex(), false);
}

void KVQEventDirectoryController::didSelectRow(TableView &table, IndexPath indexPath) {
    const KVQEventDirectoryItem *item = m_model->objectAtIndexPath(indexPath);
    if (!item || !item->wrapper || m_isAskingForCode)
        return;
    // The row's own record dates from the listing, and does not know of a download or a removal since.
    const Event::Ptr stored = m_model->eventForIndexPath(indexPath);
    // Only the stored record can say that an event is downloaded; a missing record or an unset
    // flag counts as no.
    const bool isDownloaded = stored && stored->isDownloaded.value_or(false);
    const Event::Ptr event = stored ? stored : item->event();

    // The order of the cases matters. Delete mode comes first, so that a tap in it neither opens
    // nor downloads. A known module comes before isDownloaded, so that a tap on an event with a
    // paused module resumes it even if its record is marked as downloaded.
    if (m_model->deleteMode()) {
        if (isDownloaded)
            deleteEvent(event);
    } else if (const auto module = KVQEventModuleManager::sharedInstance().moduleForEventOid(event->oid)) {
        toggleDownload(module);
        table.reloadItems({indexPath});
    } else if (isDownloaded) {
        port<EventShell>().launchEvent(event);
    } else if (event->isPrivate.value_or(false)) {
        presentPasswordDialogForPrivateEvent(event);
    } else {
        m_shouldAutoLaunchEvents = true;
        // A hidden event without a database URL has to pass the access check first, with the
        // search text sent as its code. The reply's URL is saved with the event, so a later tap
        // can go straight to downloadEvent.
        if (!lf_hasText(event->databaseUrl) && event->isHidden.value_or(false))
            checkAccessAndLaunchEvent(event, m_searchBar->text());
        else
            downloadEvent(event);
    }
}

bool KVQEventDirectoryController::didLongPressRow(TableView &, IndexPath indexPath) {
    const Event::Ptr event = m_model->eventForIndexPath(indexPath);
    if (!event || !event->isDownloaded.value_or(false) || m_isAskingForCode)
        return false;
    // didUninstall ends delete mode without resuming these; a tap on a paused row does so through
    // toggleDownload.
    KVQEventModuleManager::sharedInstance().pauseAllDownloads();
    setDeleteMode(true);
    return true;
}

void KVQEventDirectoryController::eventModuleStatusUpdateForEvent(const QString &oid, float progress,
                                                                  ModuleStatus status) {
    // Done before the row is looked up, so that the indicator also goes away for an event that the
    // table does not list.
    if (status == ModuleStatus::Failed || status == ModuleStatus::Installed)
        setLoading(false);
    if (const auto indexPath = m_model->indexPathForEventOid(oid)) {
        auto *cell = dynamic_cast<KVQEventDirectoryCell *>(m_tableView->cellAt(*indexPath));
        // Progress comes often, and a reload would cancel the press that pauses it; so the cell in sight is told
        // directly. A pause changes nothing that it shows.
        const auto showDownloaded = [&](std::optional<float> shownProgress) {
            if (!cell)
                return;
            // The changes go on a copy of the row's state. Setting isDownloaded draws the card at
            // full strength instead of 0.55 while the download is still running.
            EventRowState state = m_model->stateForRow(*indexPath);
            state.isDownloaded = true;
            state.accessory = EventAccessory::Empty;
            state.progress = shownProgress;
            cell->showItem(*m_model->objectAtIndexPath(*indexPath), state);
        };
        switch (status) {
        case ModuleStatus::Starting:
            showDownloaded(0);
            break;
        case ModuleStatus::Downloading:
            // The card shows its bar up to 0.98: 0.5 gives a half-full bar, while 0.99 brings the
            // line of text back, as the empty value does during unpacking.
            showDownloaded(progress);
            break;
        case ModuleStatus::Unpacking:
            showDownloaded(std::nullopt);
            break;
        case ModuleStatus::Queued:
        case ModuleStatus::Failed:
        case ModuleStatus::Installed:
            // The row is built anew from the model here, which drops the look that showDownloaded
            // gave it. The item has to be updated before the reload that draws it.
            m_model->updateItemAtIndexPath(*indexPath);
            m_tableView->reloadItems({*indexPath});
            break;
        case ModuleStatus::New:
        case ModuleStatus::Paused:
            break;
        }
    }
    // Outside the row lookup, so an event without a row can open too.
    if (status == ModuleStatus::Installed)
        launchIfNothingElseIsGoingOn(oid);
}

void KVQEventDirectoryController::downloadForEvent(const QString &oid, const Error &error) {
    logError("Download for event:%@ didError:%@", oid, error);
    setLoading(false);
    presentAlertForError(error);
}

void KVQEventDirectoryController::checkAccessAndLaunchEvent(const Event::Ptr &event, const QString &password) {
    // Lifts both holds that the code dialog placed. Success runs it at once; the two failures hand
    // it to their popup instead.
    const Job allowLaunching = guarded(this, [this] {
        m_shouldAutoLaunchEvents = true;
        m_isAskingForCode = false;
    });
    KVQCheckAccessHttpClient::checkAccessForEvent(
        *event, password, guarded(this, [this, event, allowLaunching](const Value &reply, const MaybeError &error) {
            if (error) {
                KVQPopup(Strings::ConnectionFailureError(), Strings::UnableToCompleteDownloadMessage(), allowLaunching);
            } else if (reply[u"database_url"_s].isText() && reply[u"event_secret"_s].isText()) {
                // Both values must be text: a reply with a database_url but no event_secret ends
                // in the last branch, like a wrong code.
                event->databaseUrl = reply[u"database_url"_s].asText();
                event->eventSecret = reply[u"event_secret"_s].asText();
                // Saved before the download starts, because later taps and the launch after
                // installing read the event from the database.
                event->saveInDatabaseQueue(applicationDatabaseQueue());
                downloadEvent(event);
                allowLaunching();
            } else {
                // A hidden event may have come here with the search text and no code dialog, so
                // its title does not speak of an invalid code.
                KVQPopup(event->isHidden.value_or(false) ? Strings::AnErrorOccurred() : Strings::CodeInvalidError(),
                         Strings::PleaseTryAgainMessage(), allowLaunching);
            }
        }));
}

void KVQEventDirectoryController::launchIfNothingElseIsGoingOn(const QString &oid) {
    // Without a drawer among the ancestors, the drawer counts as closed. The manager must also be
    // empty: while a second download is still under way, the first to be installed does not open.
    const auto *drawer = ancestor<DrawerController>();
    if (m_shouldAutoLaunchEvents && KVQEventModuleManager::sharedInstance().isEmpty() && !(drawer && drawer->isOpen()))
        port<EventShell>().launchEvent(Event::findInDatabaseQueue(applicationDatabaseQueue(), oid));
}

void KVQEventDirectoryController::setDeleteMode(bool on) {
    // The model has to change first, since the table is redrawn from it.
    m_model->setDeleteMode(on);
    updateRightBarButtonItem();
    reloadTable();
}

void KVQEventDirectoryController::deleteEvent(const Event::Ptr &event) {
    const AlertPtr alert = lf_alertWithTitle(Strings::DeleteEventTitle(), Strings::DeleteEventConfirmationMessage());
    // Refusing has no action of its own, so the directory stays in delete mode.
    alert->addCancelButton(Strings::NoButtonTitle());
    alert->addButton(Strings::YesButtonTitle(), guarded(this, [this, event] {
                         setLoading(true);
                         KVQEventModuleManager::sharedInstance().uninstallEvent(
                             event, guarded(this, [this, event] { didUninstall(event); }));
                     }));
    lf_enqueue(alert);
}

void KVQEventDirectoryController::didUninstall(const Event::Ptr &event) {
    setLoading(false);
    // Looked up now and not carried over from the tap, as rows may have moved while the event was
    // being uninstalled. The event must have an oid.
    const auto indexPath = m_model->indexPathForEventOid(*event->oid);
    if (event->isHidden.value_or(false)) {
        // A hidden event loses both its row and its record, while any other keeps its row and is
        // shown as no longer downloaded.
        if (indexPath)
            m_model->removeObjectAtIndexPath(*indexPath);
        event->deleteInDatabaseQueue(applicationDatabaseQueue());
        updateSearchPlaceHolderText();
    } else if (indexPath) {
        m_model->updateItemAtIndexPath(*indexPath);
    }
    // Comes last because its reload is what brings the model's changes above onto the screen.
    setDeleteMode(false);
}

} // namespace qh
