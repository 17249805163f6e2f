#pragma once

#include "database/DatabaseContexts.h"
#include "database/LFSyncAggregateDataObject.h"
#include "foundation/dates/KVQDateHelper.h"

namespace qh {

class User;

/// Posted on the selecting thread each time an event, or none, is selected. The sender is the event.
inline const QString kKVQSelectedEventDidChange = u"KVQSelectedEventDidChange"_s;
/// Posted with the event under "event" when it has been removed from the device.
inline const QString kKVQDidRemoveEvent = u"KVQDidRemoveEvent"_s;

/// How far the user's contributions may travel.
enum class SharingLevel { Off, Internal, External };

/// Port: the open event's game.
struct EventGame {
    virtual ~EventGame() = default;
    virtual void fetchGameJson(std::function<void(bool success)> completion) { completion(false); }
    virtual void removeCachedPlayer() {}
};

/// One event of the organiser's app: a row of the application database, and the way to its files and features.
class Event : public Entity<Event, SyncedEntity> {
public:
    using RangePosition = KVQDateHelper::RangePosition;

    Event();
    static const EntityClass &entityClass();

    /// The event whose guide is open, or null. From any thread.
    static Ptr selectedEvent();
    static MaybeText selectedEventOid();
    static void setSelectedEvent(Ptr event);

    /// The stored event of that oid, or a new one, overwritten with the details. Null without an oid. Nothing is saved.
    static Ptr eventFromEventDetails(const Value &details) { return fromEventDetails<Event>(details); }
    static List downloadedEvents();
    /// Those whose name contains the text.
    static List downloadedHiddenEventsByName(const QString &text);
    static void deletePreviewEvents();

    MaybeText name, shortName, eventDescription;
    /// The name of the venue's zone.
    MaybeText timeZone;
    /// The first and the last day, in event-local time.
    std::optional<QDateTime> startDate, endDate;
    /// The most days that a screen offers one by one: three years, from a day to the same day three years on with a
    /// 29 February between, both ends offered. The longest guides, a season or a year of courses, stay well within it,
    /// and an end date typed a century off makes no more of them than a screen builds at once.
    static constexpr int kMostDaysOffered = 3 * 365 + 2;
    MaybeText syncUrl, eventUrl, apiUrl, databaseUrl;
    std::optional<double> databaseSize;
    Value assetPackages;
    MaybeText eventThumbUrl;
    QStringList features;
    std::optional<bool> inviteOnly, lfBranding;
    std::optional<bool> checkinDisabled, ratingDisabled, activitySchedulingDisabled;
    MaybeText locality, venue;
    std::optional<bool> published, isPrivate, isHidden, isDownloaded;
    std::optional<QDateTime> lastUpdate;
    /// What opens a password-protected event. Never log it.
    MaybeText eventSecret;
    Value feeds;
    MaybeText gameSettingsUrl;
    /// The idle seconds after which the user is signed out.
    std::optional<qint64> loginTimeout;

    // Not stored: what the directory and the download know about the event.
    MaybeText assetsUrl, themeUrl;
    std::optional<double> assetsSize, themeSize;
    MaybeText downloadFlag, previewFlag;
    Value rangeInfo;

    /// The event's user while it is open, signed in or not; else null.
    std::shared_ptr<User> user() const;
    /// The properties that the directory shows, by column name.
    Value::Object details() const;

    // An event has no paths when its oid is missing or unfit to be a file name.
    MaybeText databasePath() const;
    MaybeText attendeeDatabasePath() const;
    MaybeText gameDatabasePath() const;
    MaybeText databaseDirectory() const;
    MaybeText bundledDatabasePath() const;
    MaybeText databaseDownloadPath() const;
    MaybeText databaseBackupPath() const;
    /// It ends with a slash.
    MaybeText assetsPath() const { return assetsPathFromOid(oid); }
    static MaybeText assetsPathFromOid(const MaybeText &oid);
    bool eventDBExists() const;

    /// In the selected event's zone.
    static GregorianCalendar localCalendar();
    static GregorianCalendar utcCalendar() { return GregorianCalendar(); }
    /// In the date tests, a missing first or last day leaves that end of the range open.
    bool isOccuringNow() const;
    bool isOver() const { return eventDateRangeTest() == RangePosition::After; }
    RangePosition eventDateRangeTest() const;
    /// Against the stored days as they are.
    RangePosition eventDateRangeTestForLocalDate(const QDateTime &date) const;
    /// Against the whole days, in the selected event's zone.
    RangePosition eventDateRangeTestForUTCDate(const QDateTime &date) const;
    /// Against the whole days and that many more on each side, in this event's own zone, else the device's.
    RangePosition eventDateRangePaddedByDays(int days, const QDateTime &utcDate) const;
    /// In seconds, from the start of the first day to the start of the last.
    double eventLength() const;
    int eventLengthInDays() const;

    bool checkFeature(const QString &feature) const { return features.contains(feature); }
    bool hasProximity() const { return checkFeature(u"proximity"_s); }
    bool nativeSurveysEnabled() const { return checkFeature(u"surveys"_s); }
    bool pollingEnabled() const { return checkFeature(u"polls"_s); }
    bool beaconTriggersEnabled() const { return checkFeature(u"beacon_triggers"_s); }
    bool attendeeAppointmentsEnabled() const { return checkFeature(u"attendee_appointments"_s); }
    bool leadRetrievalEnabled() const { return checkFeature(u"lead_retrieval"_s); }
    bool updatedScheduleEnabled() const { return checkFeature(u"updated_schedule_format"_s); }
    bool isAttendeeMessagingEnabled() const { return checkFeature(u"attendee_messaging"_s); }
    bool gameEnabled() const;
    bool disableAddToSchedule() const { return activitySchedulingDisabled.value_or(false); }
    bool disableCheckins() const { return checkinDisabled.value_or(false); }
    bool disableRatings() const { return ratingDisabled.value_or(false); }
    bool isPreviewEvent() const { return !published.value_or(false); }
    /// It may read a setting, so it is not for database jobs.
    SharingLevel eventSharingLevel() const;
    MaybeText commonSocialFeedUrl() const { return feeds[u"common"_s].asText(); }
    MaybeText userSocialFeedUrl() const { return feeds[u"user"_s].asText(); }

    /// Wipes the user's own rows from the event's three databases, through their queues.
    void deleteUserData() const;
    /// The same for the event database alone: the rows that the user-data carry-over saves.
    void deleteEventDatabaseUserData() const;
    /// The completion may be empty, and may run on any thread.
    void fetchGameSettings(std::function<void()> completion) const;

    Value lf_JSONObject() const override;
    /// Overwrites the columns that the object has; a null clears.
    void lf_updateWithJSONObject(const Value &json) override;
    QString description() const override;

protected:
    void willSave() override;

    /// The same for a kind of event.
    template <class Kind>
    static std::shared_ptr<Kind> fromEventDetails(const Value &details) {
        const MaybeText oid = oidOfEventDetails(details);
        if (!oid)
            return nullptr;
        std::shared_ptr<Kind> event = Kind::findInDatabaseQueue(applicationDatabaseQueue(), oid);
        if (!event)
            event = std::make_shared<Kind>();
        event->lf_updateWithJSONObject(details);
        return event;
    }

private:
    static MaybeText oidOfEventDetails(const Value &details);
    RangePosition testWholeDays(const QDateTime &date, const std::optional<QTimeZone> &zone, int padding) const;
};

bool KVQIsEventSelected();

} // namespace qh
