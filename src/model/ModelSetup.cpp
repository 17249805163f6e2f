/*
 * Joins the model's classes to the ports through which other libraries ask about the event, the
 * user, bookmarks and settings. The adapters hold no state: each call looks its answer up anew, so
 * a change of event or user shows in the next answer without another installation. `installModel`
 * registers the entity classes first and then installs the adapters.
 */
#include "model/ModelSetup.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "database/files/KVQFileManager.h"
#include "model/content/Asset.h"
#include "model/content/Banner.h"
#include "model/content/CustomListItem.h"
#include "model/content/LaunchItem.h"
#include "model/content/ListTemplate.h"
#include "model/content/Notification.h"
#include "model/content/Page.h"
#include "model/content/Survey.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/event/Translation.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/people/KVQAttendeeListRequest.h"
#include "model/people/Organization.h"
#include "model/people/Person.h"
#include "model/people/SponsorshipLevel.h"
#include "model/places/BeaconTrigger.h"
#include "model/places/KVQMap.h"
#include "model/places/Location.h"
#include "model/places/MapSetting.h"
#include "model/schedule/Activity.h"
#include "model/schedule/Presenter.h"
#include "model/schedule/Reminder.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "model/schedule/Tag.h"
#include "model/schedule/Track.h"
#include "model/user_data/Bookmark.h"
#include "model/user_data/DeletedItem.h"
#include "model/user_data/Rating.h"
#include "model/user_data/TesselItem.h"
#include "model/users/EntityPolicy.h"
#include "model/users/EventUser.h"
#include "model/users/User.h"
#include "model/users/UserGroup.h"
#include "platform/Port.h"
#include "telemetry/TelemetryContext.h"

namespace qh {
namespace {

// Takes a pointer to a member, so one helper serves texts and dates alike. Without a selected
// event the answer is absent, just as when the event lacks the value.
template <class T>
std::optional<T> ofSelectedEvent(std::optional<T> Event::*property) {
    const Event::Ptr event = Event::selectedEvent();
    // The dereference binds tighter than `.*`, so this reads the property of the event and returns
    // a copy, which stays valid after the event is released.
    return event ? *event.*property : std::nullopt;
}

// Answers two ports, since the selected event's identity and its times come from the same record.
struct SelectedEvent final : EventSelection, SelectedEventTimes {
    MaybeText selectedEventOid() override { return Event::selectedEventOid(); }
    MaybeText selectedEventShortName() override { return ofSelectedEvent(&Event::shortName); }
    MaybeText timeZoneName() const override { return ofSelectedEvent(&Event::timeZone); }
    std::optional<QDateTime> startDate() const override { return ofSelectedEvent(&Event::startDate); }
};

struct CurrentUserState final : SignInState {
    bool isAuthenticatedUser() override { return KVQIsAuthenticatedUser(); }
};

// Forwards with the caller's database, so the change belongs to the job that is already running
// there.
struct StoredBookmarks final : BookmarkKeeper {
    void addBookmark(const QString &tableName, const QString &oid, KVQDatabase &db) override {
        Bookmark::addBookmarkWithTableName(tableName, oid, db);
    }
    void removeBookmark(const QString &tableName, const QString &oid, KVQDatabase &db) override {
        Bookmark::removeBookmarkWithTableName(tableName, oid, db);
    }
    bool bookmarkExists(const QString &tableName, const QString &oid, KVQDatabase &db) override {
        return Bookmark::bookmarkExistsWithTableWithName(tableName, oid, db);
    }
};

struct StoredAppSettings final : ApplicationSettingWriter {
    void storeUserSetting(const QString &key, const QString &value) override {
        // The helper takes the value before the key, the reverse of this method's order. Both are
        // texts, so swapping them would still compile.
        KVQSettingsHelper::setValue(value, key, true, SettingsType::App);
    }
};

/// The settings may be read only once start-up has put their database in place, and registered the application's user.
struct ModelTelemetryContext final : TelemetryContext {
    MaybeText deployEnvironment() override {
        if (!User::applicationUser())
            return std::nullopt;
        const MaybeText name = KVQSettingsHelper::settingValueForName(u"deployEnvironment"_s, SettingsType::App);
        // Only the stored short form is translated: "dev" is reported as "development", while any
        // other name, or none, passes through unchanged.
        return name == u"dev"_s ? u"development"_s : name;
    }
    // The `qh::` is needed: a bare `appOid()` would find this method and call itself without end.
    MaybeText appOid() override { return User::applicationUser() ? qh::appOid() : std::nullopt; }
    MaybeText selectedEventOid() override { return Event::selectedEventOid(); }
    // Asks about the event's user, whereas the metrics id below comes from the current user; the
    // two are separate look-ups. No event user counts as not authenticated.
    bool isSelectedEventUserAuthenticated() override {
        const UserPtr user = User::eventUser();
        return user && user->isAuthenticated();
    }
    MaybeText currentUserMetricsId() override {
        const UserPtr user = User::currentUser();
        return user ? user->metricsId() : std::nullopt;
    }
};

// Makes a new request for each search and keeps none of them, so one search leaves nothing behind
// for the next.
struct AttendeeDirectoryQuery final : AttendeeListSource {
    std::shared_ptr<KVQAttendeeListResult> attendeeList(const MaybeText &searchTerm,
                                                        AttendeeSortType sortType) override {
        return KVQAttendeeListRequest::attendeeListRequestWithSearchTerm(searchTerm, sortType).result();
    }
};

} // namespace

void installModel() {
    // The groups only keep the lists readable. A new entity class has to join one of them, as this
    // is where the model's classes get registered.
    registerEntityClasses<AppSetting, Event, EventSetting, KVQMdEntity, Translation>();
    registerEntityClasses<EntityPolicy, EntityPolicyMembership, EventUser, GroupRestriction, UserGroup>();
    registerEntityClasses<Activity, Presenter, RelatedActivity, Tag, Tagging, Track>();
    registerEntityClasses<Bookmark, DeletedItem, Rating, Reminder, ScheduleItem, ScheduleItemInvitee, TesselItem>();
    registerEntityClasses<Asset, Banner, CustomListItem, LaunchItem, ListTemplate, Notification, Page, Survey>();
    registerEntityClasses<Attendee, Contact, Organization, Person, SponsorshipLevel>();
    registerEntityClasses<BeaconTrigger, KVQMap, Location, MapSetting>();

    // `SelectedEvent` is installed once for each port it answers. It has no fields, so both ports
    // agree whether or not they share an instance.
    installPort<EventSelection, SelectedEvent>();
    installPort<SelectedEventTimes, SelectedEvent>();
    installPort<SignInState, CurrentUserState>();
    installPort<BookmarkKeeper, StoredBookmarks>();
    installPort<ApplicationSettingWriter, StoredAppSettings>();
    installPort<TelemetryContext, ModelTelemetryContext>();
    installPort<AttendeeListSource, AttendeeDirectoryQuery>();
}

} // namespace qh
