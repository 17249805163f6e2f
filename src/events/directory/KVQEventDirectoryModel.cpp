/*
 * Fills the classic directory from the shared store and works out what each row's cell shows.
 * loadData and reloadWithSearch both go through didStartLoad, whose owner drops the answer of a
 * load that a later one has replaced. Before rows are built, the oids of downloaded events are
 * read into m_downloadedEventOids, which the status lines and stateForRow consult instead of the
 * database. The set is a snapshot, so it must be read again after an event is installed or
 * removed, as updateItemAtIndexPath does.
 */
#include "events/directory/KVQEventDirectoryModel.h"

#include "database/DatabaseContexts.h"
#include "events/directory/KVQEventDirectoryStore.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Clock.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"

#include <algorithm>

namespace qh {
namespace {

constexpr int kPastEventsHint = 40;

/// The service finds a hidden event only by its code, but one that is on the device is also found by its name.
void addHiddenEvents(Event::List &events, const QString &text) {
    const Event::List hidden = Event::downloadedHiddenEventsByName(text);
    // With nothing to add, the service's own order is left as it is; the sort below would change
    // it.
    if (hidden.isEmpty())
        return;
    for (const Event::Ptr &event : hidden) {
        // An event that the service found as well is kept once, in the service's copy.
        if (std::ranges::none_of(events, [&](const Event::Ptr &found) { return found->oid == event->oid; }))
            events.append(event);
    }
    // Being stable, the sort leaves events with equal start dates in their order, the service's
    // ahead of those added here.
    std::stable_sort(events.begin(), events.end(), [](const Event::Ptr &left, const Event::Ptr &right) {
        return left->startDate < right->startDate;
    });
}

bool isRunningNow(const Event &event) {
    const QDateTime now = Clock::now();
    // Both ends are exclusive: an event that ends at 17:00 is no longer running at 17:00. Rows
    // have both dates, since addSectionToModel leaves out events that lack one.
    return event.startDate < now && event.endDate > now;
}

} // namespace

void KVQEventDirectoryModel::loadData() {
    const auto show = [this](const EventTimeline &events, const MaybeError &error) {
        // Must come before showTimeline, which asks for each row's status line and so for the
        // downloaded oids.
        updateDownloadedEventOids();
        showTimeline(events, error);
    };
    // didStartLoad runs as an argument, before the store is asked, so even an immediate answer
    // finds the model emptied.
    KVQEventDirectoryStore::sharedInstance().loadWithCompletion(guarded(didStartLoad(), show));
}

void KVQEventDirectoryModel::reloadWithSearch(const QString &text) {
    const auto show = std::bind_front(&KVQEventDirectoryModel::showSearchResults, this, text);
    KVQEventDirectoryStore::sharedInstance().loadSearch(text, guarded(didStartLoad(), show));
}

void KVQEventDirectoryModel::showSearchResults(const QString &text, Event::List events, const MaybeError &error) {
    // A failed search goes on after the alert, because hidden events on the device can still
    // match.
    if (error) {
        port<AlertPresenter>().showAlert(QuillhavenStrings::ConnectionFailureError(),
                                         QuillhavenStrings::CheckConnectivityMessage());
    }
    updateDownloadedEventOids();
    addHiddenEvents(events, text);
    // All results go into the current section, between two empty ones, so that the section numbers
    // hold. With section 1 empty, the results get no header either.
    addSectionToModel({});
    addSectionToModel(events);
    addSectionToModel({});
    if (events.isEmpty())
        delegate().showNoResultsMessage({QuillhavenStrings::EventDirectoryNoResultsFound(), QString()});
    didFinishLoad();
}

void KVQEventDirectoryModel::didFinishLoad() {
    // The table has to reload its rows before it can be scrolled to one of them.
    KVQEventDirectoryBaseModel::didFinishLoad();
    delegate().scrollToInitialPosition(initialPosition());
}

DirectoryScrollPosition KVQEventDirectoryModel::initialPosition() const {
    // Today's mark alone doesn't count as a later event.
    const bool hasLaterEvents = !isCurrentEventSectionEmpty() || numberOfRows(kFutureSection) > 0;
    // A single past event with nothing after it stays in view; scrolling it away would leave no
    // event to see.
    if (numberOfRows(kPastSection) == 1 && !hasLaterEvents)
        return {};
    // With 5 past events, today's mark and 2 future ones, the mark goes to the top, with a hint of
    // 40 points. Without the 2 future ones it still does, but the hint is 0. A search without
    // results has no row at {3, 0}, so topRow stays empty.
    const IndexPath top{numberOfRows(kCurrentSection) > 0 ? kCurrentSection : kFutureSection, 0};
    return {.hidesPastEvents = true,
            .topRow = objectAtIndexPath(top) ? std::optional(top) : std::nullopt,
            .hint = numberOfRows(kPastSection) > 0 && hasLaterEvents ? kPastEventsHint : 0};
}

void KVQEventDirectoryModel::updateDownloadedEventOids() {
    m_downloadedEventOids.clear();
    for (const Event::Ptr &event : Event::downloadedEvents())
        m_downloadedEventOids.insert(lf_coalesceString(event->oid));
}

bool KVQEventDirectoryModel::isDownloaded(const Event &event) const {
    return event.oid && m_downloadedEventOids.contains(*event.oid);
}

bool KVQEventDirectoryModel::hasStoredEvents() const {
    return Event::countOfObjectsInDatabaseQueue(applicationDatabaseQueue()) > 0;
}

KVQEventDirectoryItem KVQEventDirectoryModel::itemForEvent(const Event::Ptr &event) const {
    KVQEventDirectoryItem item;
    // The wrapper takes up refreshed records by itself, but the row's texts stay as they are until
    // updateItem runs again.
    item.wrapper = std::make_shared<KVQEventDetailsWrapper>(event);
    return item;
}

MaybeText KVQEventDirectoryModel::statusLineForEvent(const Event &event) const {
    // Preview goes first, so an event that is both unpublished and private gets the preview line.
    if (event.isPreviewEvent())
        return QuillhavenStrings::EventDirectoryPreviewOnly();
    // The password line disappears once the event is on the device. An event that doesn't say
    // whether it is private counts as public.
    if (event.isPrivate == true && !isDownloaded(event))
        return QuillhavenStrings::EventDirectoryPasswordProtected();
    return std::nullopt;
}

void KVQEventDirectoryModel::updateItemAtIndexPath(IndexPath indexPath) {
    // The set is read first, because both the flag below and the new status line are taken from
    // it.
    updateDownloadedEventOids();
    // The row's event is not always the object that was installed or removed.
    if (const auto *item = objectAtIndexPath(indexPath); item && item->wrapper)
        item->event()->isDownloaded = isDownloaded(*item->event());
    KVQEventDirectoryBaseModel::updateItemAtIndexPath(indexPath);
}

std::optional<IndexPath> KVQEventDirectoryModel::indexPathForEventOid(const QString &oid) const {
    for (int section = 0; section < numberOfSections(); ++section) {
        for (int row = 0; row < numberOfRows(section); ++row) {
            // Today's mark has no event and is passed over.
            if (const Event::Ptr event = objectAtIndexPath({section, row})->event(); event && event->oid == oid)
                return IndexPath{section, row};
        }
    }
    return std::nullopt;
}

Event::Ptr KVQEventDirectoryModel::eventForIndexPath(IndexPath indexPath) const {
    const auto *item = objectAtIndexPath(indexPath);
    if (!item || item->isPlaceholder())
        return nullptr;
    // Looked up afresh by oid, so the result reflects the database and not the object that the row
    // holds.
    return Event::findInDatabaseQueue(applicationDatabaseQueue(), item->event()->oid);
}

bool KVQEventDirectoryModel::isIndexPathLastRecord(IndexPath indexPath) const {
    // With 3 past events, today's mark and nothing after it, row 2 of section 1 is a last record,
    // because isSectionEmpty disregards the mark.
    for (int section = indexPath.section + 1; section < numberOfSections(); ++section) {
        if (!isSectionEmpty(section))
            return false;
    }
    return indexPath.row == numberOfRows(indexPath.section) - 1;
}

EventRowState KVQEventDirectoryModel::stateForRow(IndexPath indexPath) const {
    const Event::Ptr event = objectAtIndexPath(indexPath)->event();
    EventRowState state;
    state.isLastRecord = isIndexPathLastRecord(indexPath);
    // Search results all sit in the current section, so there the event's own dates decide;
    // otherwise the section does, for today's mark too.
    state.isCurrentEvent =
        delegate().isSearching() ? event && isRunningNow(*event) : indexPath.section == kCurrentSection;
    if (!event)
        return state;

    state.thumbnailUrl = event->eventThumbUrl;
    const auto module = KVQEventModuleManager::sharedInstance().moduleForEventOid(event->oid);
    // A download shows its progress while it waits, runs or stands still; one that is unpacking, or not yet looked
    // at, shows the event as not on the device.
    const auto showsProgress = [&] {
        // No module counts as New and gives false, so the branch that shows progress can use
        // module without a null check.
        switch (module ? module->status : ModuleStatus::New) {
        case ModuleStatus::Queued:
        case ModuleStatus::Starting:
        case ModuleStatus::Downloading:
        case ModuleStatus::Paused:
        case ModuleStatus::Failed:
            return true;
        case ModuleStatus::New:
        case ModuleStatus::Unpacking:
        case ModuleStatus::Installed:
            return false;
        }
        return false;
    };
    // Tested before the module, so an event already on the device shows no progress, whatever its
    // module's status.
    if (isDownloaded(*event)) {
        state.isDownloaded = true;
        // Delete mode outranks the preview sign, so that every downloaded row offers its removal.
        state.accessory = deleteMode()              ? EventAccessory::Trash
                          : event->isPreviewEvent() ? EventAccessory::Preview
                                                    : EventAccessory::Empty;
    } else if (showsProgress()) {
        state.isDownloaded = true;
        state.progress = module->downloadProgress();
        // A failed download gets the same sign as a paused one; while it waits or runs, the
        // accessory stays absent.
        if (module->status == ModuleStatus::Paused || module->status == ModuleStatus::Failed)
            state.accessory = EventAccessory::Pause;
    } else {
        // The lock outranks the preview sign, and a plain download is offered only when neither
        // applies.
        state.accessory = event->isPrivate == true  ? EventAccessory::Lock
                          : event->isPreviewEvent() ? EventAccessory::Preview
                                                    : EventAccessory::Download;
    }
    return state;
}

} // namespace qh
