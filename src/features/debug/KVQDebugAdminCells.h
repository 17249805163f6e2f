#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/LogComponent.h"

namespace qh {

class Button;
class SegmentedControl;

/// Sets how chatty the log is, and which components log their own lines.
class KVQDebugLoggingCell : public KVQDebugCell {
public:
    KVQDebugLoggingCell();

    /// Segment 0 is off, 1 to 5 errors to verbose.
    static int indexForLogLevel(LogLevel level);
    static LogLevel logLevelForIndex(int index);

    void logLevelValueChanged(int index);
    /// Flips the component's flag, whatever the switch shows.
    void loggingToggled(LogComponent component);
    /// A line at each level and of each component that is switched on.
    static void testLogLevel();

private:
    SegmentedControl *m_logLevelSegmentedControl;
};

/// Downloads the open event's whole database anew, while the "Diagnostic Tool" flag is on; else it only forgets when
/// the last down-sync was, so that the next one asks for everything.
class KVQDebugBigSyncCollectionViewCell : public KVQDebugCell {
public:
    KVQDebugBigSyncCollectionViewCell();

    void forceBigSyncTapped();
    Button *forceBigSyncButton() const { return m_forceBigSyncButton; }

private:
    void didReceiveBigSyncUpdate(const Value::Object &userInfo);
    void showFailure(const Error &error);

    Button *m_forceBigSyncButton;
};

/// Opens the screen that runs typed SQL.
class KVQQueryDatabaseCollectionViewCell : public KVQDebugCell, public KVQViewControllable {
public:
    KVQQueryDatabaseCollectionViewCell();
    void queryDatabaseButtonTapped() { performSegue(kShowDatabaseQueryControllerSegue, this); }
};

/// Opens the feature-flag editor.
class KVQFeatureFlagsCollectionViewCell : public KVQDebugCell, public KVQViewControllable {
public:
    KVQFeatureFlagsCollectionViewCell();
    void showEditFeatureFlagsTapped() { performSegue(kShowFeatureFlagsSegue, this); }
};

} // namespace qh
