/*
 * Holds an account's token and profile in memory, answers what the user may do in an event, and
 * removes the user's data on sign-out. Account JSON passes through profileFromAccount and replaces
 * the profile as a whole. One non-recursive mutex guards the fields, so methods release it before
 * they call another locking method, a database or a service. Sign-out splits by isEventOnly into a
 * wipe of one event or of the application's account and its downloaded events, then joins again to
 * drop the token and tell the observers.
 */
#include "model/users/User.h"

#include "database/DatabaseContexts.h"
#include "database/LFUserAggregateDataObject.h"
#include "database/stores/Badge.h"
#include "foundation/Collections.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/KVQNameFormatter.h"
#include "foundation/strings/Strings.h"
#include "model/content/Survey.h"
#include "model/content/SurveyRespondent.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Organization.h"
#include "model/users/AccountPorts.h"
#include "model/users/EventUser.h"
#include "model/users/LFUserManager.h"
#include "model/users/UserGroup.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

const QString kLeadGathererRole = u"lead_gatherer"_s;

// Serves the live profile as well as the stored account in userOidForEventOid, so both read a
// field from the same place in the JSON. Most fields come from "extra", a few from the top level
// or "info".
UserProfile profileFromAccount(const Value &account) {
    const Value extra = account["extra"];
    return {
        .ident = lf_coalesceString(extra["ident"]),
        .firstName = lf_coalesceString(extra["first_name"]),
        .lastName = lf_coalesceString(extra["last_name"]),
        .suffix = lf_coalesceString(extra["suffix"]),
        .provider = account["provider"].asText(),
        .email = account["info"]["email"].asText(),
        .avatarUrl = extra["avatar_url"].asText(),
        .userMD5 = account["md5"].asText(),
        .uid = LFStringFromObject(account["uid"]),
        .oid = LFStringFromObject(extra["oid"]),
        .metricsId = extra["metric_id"].asText(),
        .type = extra["type"].asText(),
        .userEventOids = extra["event_oids"].toTextList(),
        .blockedEventOids = extra["blocked_event_oids"].toTextList(),
        .organizerEventOids = extra["admin_attributes"]["event_oids"].toTextList(),
        .messagingEnabledEvents = extra["messaging_activated_event_oids"].toTextList(),
        .visibleOnAttendeeListEventOids = extra["visible_on_attendee_list_event_oids"].toTextList(),
        .authentications = extra["authentications"].toArray(),
        .roles = extra["roles"].toArray(),
        .isAdmin = extra["admin_attributes"]["admin"].toBool(),
    };
}

Value appSettingObject(const QString &key) {
    return KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(key, SettingsType::App);
}

// An empty or missing list changes nothing: ["e1"] stays ["e1"] when [] arrives. Emptying a list
// therefore needs another way, such as reset or an explicit clear.
void replaceUnlessEmpty(QStringList &oids, const Value &newOids) {
    if (lf_isArrayWithItems(newOids))
        oids = newOids.toTextList();
}

void reloadEventSettings() {
    if (Event::selectedEvent())
        KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
}

// Maps the service's status to a state and an error. "ok" gives Limited when "limited_to" holds an
// id and Valid when it does not. A status not named here ends as Unknown with Failed, which
// callers can tell from the InvalidToken of a rejected token.
std::pair<TokenState, TokenCheckError> judgeTokenReply(const Value &reply) {
    const Value status = reply["status"];
    if (status == "invalid")
        return {TokenState::Unknown, TokenCheckError::InvalidToken};
    if (status == "pending")
        return {TokenState::Pending, TokenCheckError::None};
    if (status == "ok")
        return {outside::id(reply["limited_to"]) ? TokenState::Limited : TokenState::Valid, TokenCheckError::None};
    // A merge counts only when the reply also brings an access token; without one it falls through
    // to Failed.
    if (status == "merged" && outside::id(reply[kUserAccessTokenKey]))
        return {TokenState::Merged, TokenCheckError::None};
    return {TokenState::Unknown, TokenCheckError::Failed};
}

} // namespace

User::~User() = default;

UserPtr User::applicationUser() {
    return LFUserManager::sharedInstance().userWithIdentifier(kAdministratorUserIdentifier);
}

UserPtr User::eventUser() {
    return LFUserManager::sharedInstance().userWithIdentifier(Event::selectedEventOid());
}

UserPtr User::currentUser() {
    const UserPtr user = eventUser();
    return user ? user : applicationUser();
}

// Reads the stored row and not a user in memory, so it also answers for an event that is not open.
// With onlyIfAttendee, a row for "e2" whose account lists only "e1" gives nothing.
MaybeText User::userOidForEventOid(const QString &eventOid, bool onlyIfAttendee) {
    const EventUser::Ptr stored = EventUser::eventUserForEventOid(eventOid);
    if (!stored)
        return {};
    const UserProfile profile = profileFromAccount(stored->userInfoDictionary());
    const bool qualifies = !onlyIfAttendee || profile.userEventOids.contains(eventOid);
    return qualifies && lf_hasText(profile.oid) ? profile.oid : std::nullopt;
}

MaybeText User::accessToken() const {
    const std::scoped_lock lock(m_mutex);
    return m_accessToken;
}

void User::setAccessToken(const MaybeText &token) {
    {
        // The lock ends with this block, so the metrics manager is not called while the mutex is
        // held.
        const std::scoped_lock lock(m_mutex);
        m_accessToken = token;
    }
    // Reports whether there is a token, not the token itself.
    KVQMetricsManager::sharedInstance().setSuperPropertyValue(token ? "true" : "false", u"authentication_status"_s);
}

bool User::isAuthenticated() const {
    return lf_hasText(accessToken());
}

bool User::isEventOnly() const {
    // LFAttendeeUser overrides this method with a constant true, so the flag does not affect that
    // class.
    const std::scoped_lock lock(m_mutex);
    return m_isEventOnly;
}

void User::setEventOnly(bool eventOnly) {
    const std::scoped_lock lock(m_mutex);
    m_isEventOnly = eventOnly;
}

MaybeText User::limitedEventOid() const {
    const std::scoped_lock lock(m_mutex);
    return m_limitedEventOid;
}

void User::setLimitedEventOid(const MaybeText &eventOid) {
    const std::scoped_lock lock(m_mutex);
    m_limitedEventOid = eventOid;
}

QStringList User::downloadedEventOids() const {
    const std::scoped_lock lock(m_mutex);
    return m_downloadedEventOids;
}

std::shared_ptr<KVQUserHttpClient> User::httpClient() {
    // Made on the first request, while concurrent callers wait for it. shared_from_this needs a
    // shared_ptr that already owns the user, so this must not be called from a constructor.
    std::call_once(m_httpClientIsMade,
                   [this] { m_httpClient = port<AccountService>().makeClient(shared_from_this()); });
    return m_httpClient;
}

UserProfile User::profile() const {
    const std::scoped_lock lock(m_mutex);
    return m_profile;
}

void User::changeProfile(const std::function<void(UserProfile &)> &change) {
    const std::scoped_lock lock(m_mutex);
    // Runs under the mutex. The callback must use the reference it gets and not call this user's
    // accessors, which would lock the same mutex again.
    change(m_profile);
}

QString User::fullName() const {
    // One copy keeps the three name parts from the same account; separate accessor calls could
    // straddle a reload and mix two.
    const UserProfile current = profile();
    return KVQNameFormatter().name(current.firstName, current.lastName, current.suffix);
}

Value::Array User::rolesForEventOid(const MaybeText &eventOid, const MaybeText &type) const {
    return lf_filter(profile().roles, [&](const Value &role) {
        // Entries that are not objects are dropped. With roles for "e1" and "e2", asking for "e1"
        // without a type returns those of "e1", whatever their type.
        return role.isObject() && (!eventOid || role["event_oid"] == eventOid) && (!type || role["type"] == type);
    });
}

// The first matching role decides and further ones are ignored. The organization is looked up in
// the current event's database, whichever event oid is passed.
std::shared_ptr<Organization> User::leadGatheringOrganizationForEvent(const QString &eventOid) const {
    const Value role = rolesForEventOid(eventOid, kLeadGathererRole).value(0);
    return Organization::findInDatabaseQueue(currentEventDatabaseQueue(), role["organization_oid"].asText());
}

// Goes from role to organization to survey; a missing link on the way gives no id.
std::optional<qint64> User::leadGatheringSurveyIdForEvent(const QString &eventOid) const {
    const auto organization = leadGatheringOrganizationForEvent(eventOid);
    if (!organization)
        return {};
    const auto survey = Survey::findInDatabaseQueue(currentEventDatabaseQueue(), organization->leadRetrievalSurveyOid);
    return survey ? survey->tavixSurveyId : std::nullopt;
}

// The member pointer picks the profile list to search, which lets the checks below share the null
// tests and the locking. The list is searched in place, without copying the profile.
bool User::lists(QStringList UserProfile::*list, EventRef event) const {
    const std::scoped_lock lock(m_mutex);
    return event && event->oid && (m_profile.*list).contains(*event->oid);
}

bool User::isAttendeeInEvent(EventRef event) const {
    return takesPartInEvents() && lists(&UserProfile::userEventOids, event);
}

bool User::isBlockedFromEvent(EventRef event) const {
    return takesPartInEvents() && lists(&UserProfile::blockedEventOids, event);
}

bool User::canSendMessageInEvent(EventRef event) const {
    return takesPartInEvents() && lists(&UserProfile::messagingEnabledEvents, event);
}

bool User::isVisibleInEvent(EventRef event) const {
    return takesPartInEvents() && lists(&UserProfile::visibleOnAttendeeListEventOids, event);
}

bool User::isLeadGathererForEvent(EventRef event) const {
    // The oid must be tested first: rolesForEventOid takes an absent oid as a match for every
    // event, so a lead gatherer elsewhere would pass.
    return takesPartInEvents() && event && event->oid && !rolesForEventOid(event->oid, kLeadGathererRole).isEmpty();
}

bool User::isOrganizerForEvent(EventRef event) const {
    // Does not ask takesPartInEvents, so the application's user, who attends nothing, can still be
    // an organizer.
    return lists(&UserProfile::organizerEventOids, event);
}

bool User::shouldBeAllowedToPreviewEvent(EventRef event) const {
    // Organizers and admins gain nothing here for an event that is not a preview event.
    return event && event->isPreviewEvent() && (isOrganizerForEvent(event) || isAdmin());
}

void User::reloadUserInfoFromDB() {
    reset();
}

void User::reloadAssociatedEventsFromDB() {
    Value associations = appSettingObject(kAssociatedEventsSetting);
    // The application setting wins; the selected event's row is read only when the setting is
    // missing. Both reads come before the lock.
    if (associations.isNull()) {
        if (const EventUser::Ptr stored = EventUser::eventUserForEventOid(Event::selectedEventOid()))
            associations = stored->associatedEventsDictionary();
    }
    const std::scoped_lock lock(m_mutex);
    replaceUnlessEmpty(m_profile.userEventOids, associations["event_oids"]);
    replaceUnlessEmpty(m_profile.blockedEventOids, associations["blocked_event_oids"]);
}

void User::reloadDownloadedEventsFromDB() {
    // The downloads are an application setting, so an event-only user keeps the list it has.
    if (isEventOnly())
        return;
    const Value downloads = appSettingObject(kDownloadedEventsSetting);
    const std::scoped_lock lock(m_mutex);
    replaceUnlessEmpty(m_downloadedEventOids, downloads["extra"]["downloaded_event_oids"]);
}

void User::loadWithUserInfo(const Value &account) {
    // This path also deletes the stored user groups, since reset does.
    if (account.toObject().isEmpty())
        return reset();
    UserProfile loaded = profileFromAccount(account);
    // Parsing is finished by now, so the lock covers little more than the swap, and readers see
    // either the old profile or the new one.
    const std::scoped_lock lock(m_mutex);
    // An account without a metrics id keeps the previous one: "m1" in memory survives a reload
    // that brings none, while "m2" replaces it. A reset beforehand, as in LFAdminUser, leaves
    // nothing to keep.
    if (!lf_hasText(loaded.metricsId))
        loaded.metricsId = m_profile.metricsId;
    m_profile = std::move(loaded);
}

void User::reset() {
    {
        const std::scoped_lock lock(m_mutex);
        m_profile = {};
        m_isEventOnly = false;
        m_limitedEventOid.reset();
    }
    // Done after the lock is released: a database job asking this user for its profile could
    // otherwise wait for the mutex while this call waits for the queue.
    UserGroup::deleteAllUserGroupsInDatabaseQueue(currentEventDatabaseQueue());
}

void User::logout() {
    // Makes a repeated sign-out harmless: without a token there is no wipe, no metric and no
    // notification.
    if (!accessToken())
        return;
    if (isEventOnly())
        logOutOfEvent();
    else
        logOutOfApplication();
    // Needed for the event branch in particular, because reset keeps the token.
    setAccessToken({});
    port<WebSession>().deleteAllCookies();
    // The cached responses are removed from the callback of the messaging shutdown, not right
    // away.
    port<MessagingSession>().shutdown([] { port<WebSession>().removeAllCachedResponses(); });
    KVQMetricsManager::sharedInstance().logMetric(u"account_auth"_s, {{"auth_action", "logout"}});
    // Posted after the token is cleared, so observers that look at this user find it signed out.
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
}

void User::logOutOfEvent() {
    // Reloading forgets which event it was.
    const MaybeText eventOid = limitedEventOid();
    // Must come before the reload: it needs the profile's oid, and it deletes the row that the
    // reload would otherwise load again.
    if (const EventUser::Ptr stored = EventUser::eventUserForEventOid(eventOid))
        clearUserDataForEventUser(*stored);
    reloadUserInfoFromDB();
    if (eventOid) {
        resetSurveyAuthDataForEventOid(*eventOid);
        clearBadgeDataForEventOid(*eventOid);
    }
    if (const MaybeText selectedOid = Event::selectedEventOid())
        port<PushRegistration>().updateRegistrationForNotificationsForEvent(*selectedOid, {});
}

void User::logOutOfApplication() {
    // Clearing removes the preview events, whose user data must go too.
    const Event::List events = Event::downloadedEvents();
    clearApplicationUserData();
    for (const Event::Ptr &event : events) {
        event->deleteUserData();
        resetSurveyAuthDataForEventOid(*event->oid);
        clearBadgeDataForEventOid(*event->oid);
    }
    reloadEventSettings();
    port<PushRegistration>().updateRegistrationForNotifications();
}

void User::clearApplicationUserData() {
    // The settings go before the reload. LFAdminUser reads token and profile back from them, so
    // the other order would restore the account just signed out.
    for (const QString &key : {kUserInfoSetting, kTokenInfoSetting, kDownloadedEventsSetting, kPreviousUserInfoSetting})
        KVQSettingsHelper::removeSettingForKey(key, SettingsType::App);
    reloadUserInfoFromDB();
    {
        const std::scoped_lock lock(m_mutex);
        // Cleared by hand, because reset does not touch this list and reloadDownloadedEventsFromDB
        // ignores an empty one.
        m_downloadedEventOids.clear();
    }
    Event::deletePreviewEvents();
    port<DirectoryUserData>().clearUserData();
}

void User::clearUserDataForEventUser(EventUser &eventUser) {
    // The token goes first, so that a sync in progress does not take the wipe for the user's own deletions.
    if (const UserPtr user = User::eventUser();
        user && user->accessToken() == eventUser.accessToken && eventUser.eventOid == Event::selectedEventOid())
        user->setAccessToken({});
    if (eventUser.eventOid) {
        // The selected event is taken as already loaded; another one is fetched from the
        // application database.
        const Event::Ptr event = eventUser.eventOid == Event::selectedEventOid()
                                     ? Event::selectedEvent()
                                     : Event::findInDatabaseQueue(applicationDatabaseQueue(), eventUser.eventOid);
        if (event) {
            event->deleteUserData();
            // Uses the oid of the user this runs on, so the profile must not have been reset yet.
            KVQOneTimeAction::purgeKeysForUser(oid(), *eventUser.eventOid);
        }
    }
    // Takes the token from the row, which still has it after the user in memory was cleared above.
    if (eventUser.accessToken)
        port<AccountService>().invalidateToken(*this, *eventUser.accessToken);
    eventUser.deleteInDatabaseQueue(applicationDatabaseQueue());
    reloadEventSettings();
}

void User::clearAllEventsUserDataExcludingAccessToken(const MaybeText &token) {
    for (const EventUser::Ptr &stored : EventUser::allObjectsInDatabaseQueue(applicationDatabaseQueue())) {
        // With token "a" and rows holding "a", "b" and none, the last two are wiped. Without a
        // token to spare, every row is.
        if (!token || stored->accessToken != token)
            clearUserDataForEventUser(*stored);
    }
}

void User::resetSurveyAuthDataForEventOid(const QString &eventOid) {
    SurveyRespondent(eventOid).deleteRespondent();
    port<SurveyCredentials>().renewCredentials(eventOid);
}

void User::clearBadgeDataForEventOid(const QString &eventOid) {
    for (const Badge::Ptr &badge : Badge::fetchBadgesForEventOid(eventOid)) {
        // The first failure is reported and ends the loop, so the badges after it stay stored.
        if (const MaybeError error = Badge::store().remove(*badge))
            return KVQCoreDataErrorReporting(u"clearBadgeDataForEventOid"_s, error);
    }
}

// Two cases answer at once on the calling thread: a user who is not event-only counts as Valid
// without a request, and being offline gives Unknown with NoConnectivity, so a lost connection is
// not mistaken for a rejected token.
void User::runAccessTokenCheckWithResponse(std::function<void(TokenState, TokenCheckError)> response) {
    if (!isEventOnly())
        return response(TokenState::Valid, TokenCheckError::None);
    if (!Reachability::isOnline())
        return response(TokenState::Unknown, TokenCheckError::NoConnectivity);
    // The callback captures the response and not this, so it does not rely on the user still
    // existing when the reply arrives.
    port<AccountService>().fetchUserTokenInformation(*this, [response = std::move(response)](const Value &reply) {
        const auto [state, error] = judgeTokenReply(reply);
        // The old token has been replaced by a merge, so the profile sync is started before the
        // caller hears of it.
        if (state == TokenState::Merged)
            port<ProcessRunner>().runProcess(kKVQUserInfoSyncOperation);
        response(state, error);
    });
}

bool KVQIsAuthenticatedUser() {
    // Falls back to the application's user only when the event has none in memory; an event user
    // without a token counts as signed out.
    const UserPtr user = User::currentUser();
    return user && user->isAuthenticated();
}

bool KVQIsBlockedUser() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = User::eventUser();
    // Association outweighs the block: a user with the event in both lists is not blocked.
    return user && user->isAuthenticated() && !user->isAssociatedToEvent(event) && user->isBlockedFromEvent(event);
}

MaybeText KVQUserToken() {
    const UserPtr user = User::eventUser();
    // No fallback to the application's token, unlike what currentUser would give.
    return user ? user->accessToken() : std::nullopt;
}

} // namespace qh
