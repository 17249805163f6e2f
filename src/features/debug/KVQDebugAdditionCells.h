#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "platform/Error.h"

namespace qh {

class Button;
class Event;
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
    static QString profilerPath();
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
    static inline const QString kSmartNetworkingBroadcastUUIDString = u"1765742E-62D2-4E96-A105-F32E6D881721"_s;
    static inline const QString kSmartNetworkingBroadcastAttendeeUUIDString = u"AEABBDA0-2A68-47FB-B795-3C2B6A5AE056"_s;
    static inline const QString kSmartNetworkingBroadcastEventUUIDString = u"E51B100E-7AC0-44E8-9ED1-3BDE8FDA127E"_s;
    static inline const QString kBTDeviceNameKey = u"device_name"_s;
    static inline const QString kBTDeviceServicesKey = u"device_services"_s;

    KVQDebugBluetoothCell();
    void refreshUI();
    void beachSearchTapped();
    void broadcastToggled();
    void scanToggled();
    /// Writes what each device offers to the log.
    static void bluetoothManagerDidDiscoverDevices(const Value::Array &devices);

private:
    Label *m_beaconStatusLabel;
    Button *m_beachSearchButton;
    Switch *m_broadcastSwitch;
    Switch *m_scanSwitch;
};

/// Resets the open event's game player, here and on the game service.
class KVQDebugGameCollectionViewCell : public KVQDebugCell {
public:
    static inline const QString kKVQDebugGameCellIdentifier = u"KVQDebugGameCollectionViewCell"_s;

    KVQDebugGameCollectionViewCell();
    void resetPlayerButtonPressed();
};

} // namespace qh
