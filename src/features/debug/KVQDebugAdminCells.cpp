/*
 * Builds the diagnostics cells that steer logging, download the event's database again and open
 * the SQL and feature-flag screens. The constructors create the controls and connect them to the
 * cell's own methods. The logging cell keeps no copy of the settings: it reads them once to show
 * them, and writes each change straight to the shared log settings. The sync cell works in two
 * halves: a tap starts the download and turns the button off, and a later notice reports the
 * outcome and turns it on again. The last two cells leave through performSegue, using the
 * viewController that the menu sets on them.
 */
#include "features/debug/KVQDebugAdminCells.h"

#include "foundation/Errors.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/controls/Switch.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/NotificationCenter.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/down_sync/KVQDownSyncHelper.h"
#include "views/KVQToastView.h"

namespace qh {

KVQDebugLoggingCell::KVQDebugLoggingCell()
    : KVQDebugCell(u"Logging"_s), m_logLevelSegmentedControl(new SegmentedControl(
                                      {u"Off"_s, u"Error"_s, u"Warn"_s, u"Info"_s, u"Debug"_s, u"All"_s})) {
    m_logLevelSegmentedControl->setObjectName(u"logLevelSegmentedControl"_s);
    m_logLevelSegmentedControl->setBackgroundColor(style::kFill);
    m_logLevelSegmentedControl->setCornerRadius(8);
    // Selected before the handler is connected, so showing the current level cannot set it again
    // or write the test lines.
    m_logLevelSegmentedControl->setSelectedIndex(indexForLogLevel(logLevel()));
    m_logLevelSegmentedControl->changed.connect(this, [this](int index) { logLevelValueChanged(index); });

    const std::pair<LogComponent, QString> components[] = {{LogComponent::Bluetooth, u"Bluetooth"_s},
                                                           {LogComponent::WebView, u"Web view"_s},
                                                           {LogComponent::Metrics, u"Metrics"_s},
                                                           {LogComponent::Surveys, u"Surveys"_s}};
    auto *switches = new View;
    Stack lines = column().spacing(6);
    for (const auto &[component, name] : components) {
        auto *toggle = new Switch(name, isLogged(component));
        toggle->setObjectName(name + u"LoggingSwitch"_s);
        // The init-capture gives each handler its own copy of the component, which must outlive
        // this loop. The switch's new value is dropped, because loggingToggled works from the
        // stored flag.
        toggle->changed.connect(this, [this, component = component](bool) { loggingToggled(component); });
        lines.add(row({grow(new Label(name)), toggle}));
    }
    lines.into(switches);
    setControlRows({m_logLevelSegmentedControl, switches});
}

// The segments stand in the order of the LogLevel values, so the number serves as the index. A new
// level needs its segment at the same place in the constructor's list.
int KVQDebugLoggingCell::indexForLogLevel(LogLevel level) {
    return int(level);
}

// Segment 3 gives Info. An index below 1 or above Verbose, such as -1 for no selection, gives Off
// instead of a value outside the enum.
LogLevel KVQDebugLoggingCell::logLevelForIndex(int index) {
    return index >= 1 && index <= int(LogLevel::Verbose) ? LogLevel(index) : LogLevel::Off;
}

void KVQDebugLoggingCell::logLevelValueChanged(int index) {
    setLogLevel(logLevelForIndex(index));
    testLogLevel();
}

/// Flips the component's bit whatever the switch shows, and leaves the switch where the user put it.
void KVQDebugLoggingCell::loggingToggled(LogComponent component) {
    setLogged(component, !isLogged(component));
    testLogLevel();
}

// Runs after each change and checks no setting itself: it sends every line and leaves the
// filtering to the log, so the output shows at once what now gets through.
void KVQDebugLoggingCell::testLogLevel() {
    logError("Error Log");
    logWarn("Warn Log");
    logInfo("Info Log");
    logDebug("Debug Log");
    logVerbose("Verbose Log");
    logComponent(LogComponent::Bluetooth, "BT:Bluetooth Log");
    logComponent(LogComponent::WebView, "Webview Log");
    logComponent(LogComponent::Metrics, "METRICS:Metrics Log");
    logComponent(LogComponent::Surveys, "SURVEY:Survey Log");
}

KVQDebugBigSyncCollectionViewCell::KVQDebugBigSyncCollectionViewCell()
    : KVQDebugCell(u"Big Sync"_s), m_forceBigSyncButton(actionButton(u"Force Big Sync"_s)) {
    detailLabel()->setText(u"Downloads the event's whole database again, and keeps what the attendee made."_s);
    m_forceBigSyncButton->setObjectName(u"forceBigSyncButton"_s);
    m_forceBigSyncButton->tapped.connect(this, [this] { forceBigSyncTapped(); });
    setControls({m_forceBigSyncButton});
    // The download reports only through this notice, which is not matched to a tap here: a
    // download begun elsewhere shows its outcome in this cell too.
    notifications().observe(kKVQNotificationDownloadProgressUpdate, this,
                            [this](const Notice &notice) { didReceiveBigSyncUpdate(notice.userInfo); });
}

void KVQDebugBigSyncCollectionViewCell::forceBigSyncTapped() {
    if (!KVQFeatureFlags::diagnosticToolEnabled()) {
        // No download starts on this path, so the button stays on and no toast appears.
        KVQSettingsHelper::removeSettingForKey(kLastDownSyncSetting, SettingsType::Event);
        return;
    }
    // Without an event or its database's address no download would start, and so none would end.
    const Event::Ptr event = Event::selectedEvent();
    // The text check also covers a missing address, which the dereference below relies on.
    if (!event || !lf_hasText(event->databaseUrl))
        return showFailure(lf_quillhavenErrorWithCode(int(KVQErrorType::Other)));
    KVQDownSyncHelper::downloadDatabaseFromUrl(*event->databaseUrl);
    // Stays off until a Finished or Failed notice arrives, so a second tap cannot start another
    // download meanwhile.
    m_forceBigSyncButton->setEnabled(false);
}

// Acts on the two final states only; a notice with any other state leaves the button and the
// screen as they are.
void KVQDebugBigSyncCollectionViewCell::didReceiveBigSyncUpdate(const Value::Object &userInfo) {
    const auto state = DatabaseDownloadState(userInfo.value(kDownloadStateKey).toInteger());
    if (state == DatabaseDownloadState::Finished) {
        KVQToastView::toastWithText(u"Download successful"_s, window());
        m_forceBigSyncButton->setEnabled(true);
    } else if (state == DatabaseDownloadState::Failed) {
        // The error is optional in the notice: without one the toast shows the general code, as it
        // does when no download could start.
        const Error *error = userInfo.value(kDownloadErrorKey).unbox<Error>();
        showFailure(error ? *error : lf_quillhavenErrorWithCode(int(KVQErrorType::Other)));
    }
}

// Ends every failed attempt, so it also turns the button back on. A domain "Net" with code 5 reads
// "Oops. Try Again. Net: 5".
void KVQDebugBigSyncCollectionViewCell::showFailure(const Error &error) {
    KVQToastView::toastWithText(formatText("Oops. Try Again. %@: %li", error.domain, error.code), window());
    m_forceBigSyncButton->setEnabled(true);
}

// The promise to change nothing is kept by the query model, which opens its connection with the
// ReadOnly flag.
KVQQueryDatabaseCollectionViewCell::KVQQueryDatabaseCollectionViewCell() : KVQDebugCell(u"Query Database"_s) {
    detailLabel()->setText(u"Runs SQL on the open event's database, or on the app's, and changes nothing."_s);
    Button *button = actionButton(QuillhavenStrings::DebugMenuQueryDatabase());
    button->setObjectName(u"queryDatabaseButton"_s);
    button->tapped.connect(this, [this] { queryDatabaseButtonTapped(); });
    setControls({button});
}

KVQFeatureFlagsCollectionViewCell::KVQFeatureFlagsCollectionViewCell() : KVQDebugCell(u"Feature Flags"_s) {
    detailLabel()->setText(u"Switches features on and off on this device."_s);
    Button *button = actionButton(u"Edit Feature Flags"_s);
    button->setObjectName(u"showEditFeatureFlagsButton"_s);
    button->tapped.connect(this, [this] { showEditFeatureFlagsTapped(); });
    setControls({button});
}

} // namespace qh
