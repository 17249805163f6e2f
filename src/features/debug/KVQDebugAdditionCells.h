#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "platform/Error.h"

namespace qh {

class Button;
class Event;
class KVQBluetoothManager;
struct KVQBluetoothManagerDelegate;
class Label;
class Switch;
class TextField;

/// Saves the open event's user data, deletes it and brings it back, as a big sync does. It stops when the save fails,
/// and deletes only what it saved.
class KVQDebugUserDataMigrationCollectionViewCell : public KVQDebugCell {
public:
    KVQDebugUserDataMigrationCollectionViewCell();
    /// Asks first.
    void testUserMigration();

    /// The steps, on a worker: answers why nothing was deleted, if it was not.
    static MaybeError migrateUserData(const Event &event);
};

/// Ends the app with a test exception, which leaves a crash report.
class KVQDebugCrashCell : public KVQDebugCell {
public:
    KVQDebugCrashCell();
    [[noreturn]] void crashButtonTapped();
};

/// Sets after how many idle seconds the open event signs the user out, also across the event's next refresh.
class KVQDebugLoginTimeoutCell : public KVQDebugCell {
public:
    KVQDebugLoginTimeoutCell();
    TextField *loginTimeoutText() const { return m_loginTimeoutText; }
    void doItButtonTapped();

    /// The seconds that a text stands for: zero for no number, none for one that does not fit.
    static std::optional<qint64> timeoutFromText(const QString &text);

private:
    TextField *m_loginTimeoutText;
};

/// Writes the profiler's measurements into the Profiler folder of the documents.
class KVQDebugPerfProfileCell : public KVQDebugCell {
public:
    KVQDebugPerfProfileCell();
    void writeOutPerformanceJSONTapped();
};

/// Fills the open event with test leads, sessions or attendees.
class KVQDebugMockDataCell : public KVQDebugCell {
public:
    KVQDebugMockDataCell();
    void generateLeadsTapped();
    void generate3000Activities() { generateActivities(1000); }
    void generate15000Activities() { generateActivities(3000); }
    void generate5000Attendees() { generateAttendees(5000); }

private:
    void generateActivities(int perDay);
    void generateAttendees(int count);
    /// Runs the generator on a worker, with the buttons off meanwhile.
    void generate(std::function<void(const Event &)> generator);

    QList<Button *> m_buttons;
};

/// Shows whether beacons are searched for, and broadcasts and scans for attendees nearby with fixed test values.
class KVQDebugBluetoothCell : public KVQDebugCell {
public:
    KVQDebugBluetoothCell();
    ~KVQDebugBluetoothCell() override;

    void refreshUI();
    void beachSearchTapped();
    void broadcastToggled();
    void scanToggled();
    /// Writes what each device offers to the log.
    static void bluetoothManagerDidDiscoverDevices(const Value::Array &devices);

private:
    /// Its own, made on first use.
    KVQBluetoothManager &bluetoothManager();

    Label *m_beaconStatusLabel;
    Button *m_beachSearchButton;
    Switch *m_broadcastSwitch;
    Switch *m_scanSwitch;
    std::unique_ptr<KVQBluetoothManager> m_bluetoothManager;
    std::shared_ptr<KVQBluetoothManagerDelegate> m_discoveries;
};

/// Resets the open event's game player, here and on the game service.
class KVQDebugGameCollectionViewCell : public KVQDebugCell {
public:
    static inline const QString kKVQDebugGameCellIdentifier = u"KVQDebugGameCollectionViewCell"_s;

    KVQDebugGameCollectionViewCell();
    void resetPlayerButtonPressed();
};

} // namespace qh
