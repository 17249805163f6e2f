/*
 * Wraps two asynchronous calls of a game datasource as background operations. Each execute finds
 * the datasource through the run's user info, finishes at once when there is none, and otherwise
 * finishes from the callback, whatever result it reports.
 */
#include "game/GameOperations.h"

#include "game/LFGameDatasource.h"
#include "model/event/Event.h"

namespace qh {
namespace {

/// The "game_event" of the run, or the selected one; then its datasource, if it has one.
std::shared_ptr<LFGameDatasource> datasourceOf(const Value::Object &userInfo) {
    auto event = userInfo.value(u"game_event"_s).object<Event>();
    if (!event)
        event = Event::selectedEvent();
    return event ? LFGameDatasource::forEvent(*event) : nullptr;
}

} // namespace

LFGameSyncOperation::LFGameSyncOperation() : KVQBackgroundOperation(u"Game Sync Operation"_s) {}

BackgroundOperations LFGameSyncOperation::operations() {
    return {std::make_shared<LFGameSyncOperation>()};
}

void LFGameSyncOperation::execute() {
    const auto datasource = datasourceOf(userInfo());
    if (!datasource) {
        // No callback will come in this case, so the operation has to be finished here.
        finishedExecuting();
        return;
    }
    datasource->fetchGameJson([finish = finisher()](bool) { finish(); });
}

LFGameProgressSyncOperation::LFGameProgressSyncOperation()
    : KVQBackgroundOperation(u"Game Progress Sync Operation"_s) {}

BackgroundOperations LFGameProgressSyncOperation::operations() {
    return {std::make_shared<LFGameProgressSyncOperation>()};
}

void LFGameProgressSyncOperation::execute() {
    const auto datasource = datasourceOf(userInfo());
    if (!datasource) {
        finishedExecuting();
        return;
    }
    // The callback captures the finisher, not the operation, and posts after finishing. A run
    // without a datasource posts nothing.
    datasource->syncGameProgress([finish = finisher()](bool) {
        finish();
        notifications().post(kLFGameProgressSyncOperationCompleteNotification);
    });
}

} // namespace qh
