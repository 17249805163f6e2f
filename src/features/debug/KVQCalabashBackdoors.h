#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "kit/controls/Label.h"

namespace qh {

// The syncs that the UI tests may start by name.
inline const QString SYNC_AGGREGATE = u"sync_aggregate"_s;
inline const QString SYNC_USER_AGGREGATE = u"user_aggregate"_s;
inline const QString SYNC_ATTENDEE = u"attendee_sync"_s;

inline const QString kKVQDebugCalabashBackdoorsCellIdentifier = u"KVQDebugCalabashBackdoorsCell"_s;

/// What the app's own UI tests ask of it, in process: one value in, one value out. The app's delegate offers these,
/// and the backdoors cell calls them by hand.
struct KVQCalabashBackdoors {
    /// The device's identifier, which is also logged.
    static QString getDeviceToken();
    /// The JSON of the open event's last sync times.
    static QString getLastSyncTimes();
    /// Starts the sync of that name, if it is one of the three, and answers the name whatever it is.
    static QString triggerSync(const QString &syncName);
    /// Opens a "kv" route and answers "Lauched", whether or not it opened; anything else it leaves alone.
    static MaybeText openURL(const QString &url);
    /// Writes the profiler's measurements into the Profiler folder of the documents, which it makes when it must.
    static void saveProfilerJSONResults();
    static QString profilerPath();
};

/// The test hooks by hand: it shows the last sync times, and starts the three syncs.
class KVQDebugCalabashBackdoorsCell : public KVQDebugCell, public KVQViewControllable {
public:
    KVQDebugCalabashBackdoorsCell();

    /// The times as fetched by the last tap of its first button.
    const std::optional<Value::Object> &timestamps() const { return m_timestamps; }
    void getLastSyncTimes();
    void syncAggregate() { KVQCalabashBackdoors::triggerSync(SYNC_AGGREGATE); }
    void syncUserAggregate() { KVQCalabashBackdoors::triggerSync(SYNC_USER_AGGREGATE); }
    void syncAttendee() { KVQCalabashBackdoors::triggerSync(SYNC_ATTENDEE); }

private:
    std::optional<Value::Object> m_timestamps;
};

/// The last sync times as they were given, as text.
class LFCalabashSyncTimestampsViewController : public KVQDebugScreen {
public:
    static inline const QString kLastSyncTimestamps = u"last_sync_timestamps"_s;
    static inline const QString kCurrentTimeStampKey = u"current_timestamp"_s;
    static inline const QString kSyncAggregateIncrementalKey = u"sync_aggregate_incremental"_s;
    static inline const QString kSyncAggregateBigKey = u"sync_aggregate_big_sync"_s;
    static inline const QString kUserAggregateKey = u"user_aggregate"_s;
    static inline const QString kAttendeeKey = u"attendee_sync"_s;

    LFCalabashSyncTimestampsViewController();

    const std::optional<Value::Object> &timestamps() const { return m_timestamps; }
    void setTimestamps(std::optional<Value::Object> timestamps) { m_timestamps = std::move(timestamps); }
    Label *timestampLabel() const { return m_timestampLabel; }
    /// Empty without the times.
    QString buildString() const;

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<Label> m_timestampLabel;
    std::optional<Value::Object> m_timestamps;
};

} // namespace qh
