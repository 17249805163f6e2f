#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

/// Posted on the main thread after every progress sync of the game, whether it succeeded or not.
inline const QString kLFGameProgressSyncOperationCompleteNotification =
    u"GameProgressSyncOperationCompleteNotification"_s;

/// Downloads the open event's game settings.
class LFGameSyncOperation : public KVQBackgroundOperation {
public:
    LFGameSyncOperation();
    static BackgroundOperations operations();

protected:
    void execute() override;
};

/// Sends the player's actions to the game service and takes its progress, rank and score.
class LFGameProgressSyncOperation : public KVQBackgroundOperation {
public:
    LFGameProgressSyncOperation();
    static BackgroundOperations operations();

protected:
    void execute() override;
};

} // namespace qh
