/*
 * Shows the light-weight listing as rows. A load takes the store's timeline to showTimeline, and
 * the status line and row state are read from the listed event's locked and preview marks. Opening
 * a row and asking for stored events go to the database instead.
 */
#include "events/directory/LFLightWeightEventDirectoryModel.h"

#include "database/DatabaseContexts.h"
#include "events/directory/LFLightWeightDirectoryStore.h"
#include "events/directory/LFLightWeightEvent.h"
#include "foundation/texts/QuillhavenStrings.h"

namespace qh {
namespace {

/// The store lists no other kind.
const LFLightWeightEvent &asLightWeight(const Event &event) {
    // The cast is unchecked, so an event of another class must never reach these rows.
    return static_cast<const LFLightWeightEvent &>(event);
}

} // namespace

void LFLightWeightEventDirectoryModel::loadData() {
    const auto show = [this](const EventTimeline &events, const MaybeError &error) { showTimeline(events, error); };
    // The callback captures this, so it is tied to the guard that didStartLoad returns.
    LFLightWeightDirectoryStore::sharedInstance().loadWithCompletion(guarded(didStartLoad(), show));
}

KVQEventDirectoryItem LFLightWeightEventDirectoryModel::itemForEvent(const Event::Ptr &event) const {
    KVQEventDirectoryItem item;
    item.lightWeightEvent = event;
    return item;
}

MaybeText LFLightWeightEventDirectoryModel::statusLineForEvent(const Event &event) const {
    // Preview is tested first: an event that is both preview and locked reads as preview only,
    // though stateForRow still gives it the lock.
    if (asLightWeight(event).eventIsPreview())
        return QuillhavenStrings::EventDirectoryPreviewOnly();
    if (asLightWeight(event).eventIsLocked())
        return QuillhavenStrings::EventDirectoryPasswordProtected();
    return std::nullopt;
}

EventRowState LFLightWeightEventDirectoryModel::stateForRow(IndexPath indexPath) const {
    EventRowState state;
    state.isCurrentEvent = indexPath.section == kCurrentSection;
    // A row without an event keeps the default accessory and thumbnail.
    if (const Event::Ptr event = objectAtIndexPath(indexPath)->event()) {
        state.accessory = asLightWeight(*event).eventIsLocked() ? EventAccessory::Lock : EventAccessory::Download;
        state.thumbnailUrl = asLightWeight(*event).eventIconURL;
    }
    return state;
}

Event::Ptr LFLightWeightEventDirectoryModel::eventForIndexPath(IndexPath indexPath) const {
    const auto *item = objectAtIndexPath(indexPath);
    if (!item || item->isPlaceholder())
        return nullptr;
    // Looks the event up by oid, so the caller gets the stored record rather than the one listed
    // in the row.
    return LFLightWeightEvent::findInDatabaseQueue(applicationDatabaseQueue(), item->event()->oid);
}

bool LFLightWeightEventDirectoryModel::hasStoredEvents() const {
    return LFLightWeightEvent::countOfObjectsInDatabaseQueue(applicationDatabaseQueue()) > 0;
}

} // namespace qh
