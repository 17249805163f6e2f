#pragma once

#include "platform/Value.h"

#include <functional>
#include <mutex>

namespace qh {

class Event;
class EventUser;
class KVQUserHttpClient;
class Organization;
class User;

using UserPtr = std::shared_ptr<User>;

/// Posted after a sign-out, and with the user under "user" when a fetched profile differs from the stored one.
inline const QString kKVQUserHTTPClientUserUpdatedNotification = u"KVQUserHTTPClientUserUpdatedNotification"_s;

inline const QString kUserAccessTokenKey = u"access_token"_s;
/// The background process that fetches the profile of the open event's user.
inline const QString kKVQUserInfoSyncOperation = u"user_info_sync_operation_event_level"_s;

// The application settings that hold the account, each as JSON text.
inline const QString kTokenInfoSetting = u"tokenInfo"_s;
inline const QString kUserInfoSetting = u"userInfo"_s;
inline const QString kPreviousUserInfoSetting = u"previousUserInfo"_s;
inline const QString kAssociatedEventsSetting = u"associatedEvents"_s;
inline const QString kDownloadedEventsSetting = u"downloadedEvents"_s;

/// What the accounts service says about a user.
struct UserProfile {
    /// The user's identity as an attendee.
    MaybeText ident;
    MaybeText firstName, lastName, suffix;
    MaybeText provider, email, avatarUrl;
    /// The digest of the account data, by which changes are noticed.
    MaybeText userMD5;
    MaybeText uid, oid, metricsId, type;
    QStringList userEventOids, blockedEventOids, organizerEventOids;
    QStringList messagingEnabledEvents, visibleOnAttendeeListEventOids;
    Value::Array authentications;
    /// Objects with "event_oid", "type" and "organization_oid".
    Value::Array roles;
    bool isAdmin = false;
};

enum class TokenState { Valid, Merged, Pending, Limited, Unknown };
enum class TokenCheckError { None = 0, InvalidToken = 1, NoConnectivity = 3, Failed = 4 };

/// An account in memory, signed in or not. Its subclasses know where it is stored. Thread-safe; whatever reloads or
/// clears data enters database queues, so it must not be called from a database job.
class User : public std::enable_shared_from_this<User> {
public:
    virtual ~User();

    /// The user of the whole application; null before start-up has registered one.
    static UserPtr applicationUser();
    /// The user of the open event; null when none is open.
    static UserPtr eventUser();
    /// The open event's user, or else the application's.
    static UserPtr currentUser();
    /// The account oid that is stored for the event.
    static MaybeText userOidForEventOid(const QString &eventOid, bool onlyIfAttendee);

    MaybeText accessToken() const;
    void setAccessToken(const MaybeText &token);
    bool isAuthenticated() const;
    virtual bool isEventOnly() const;
    void setEventOnly(bool eventOnly);
    MaybeText limitedEventOid() const;
    void setLimitedEventOid(const MaybeText &eventOid);
    QStringList downloadedEventOids() const;
    /// The account client that acts for this user.
    std::shared_ptr<KVQUserHttpClient> httpClient();

    /// A consistent copy.
    UserProfile profile() const;
    /// Changes the profile in memory, until it is next loaded.
    void changeProfile(const std::function<void(UserProfile &)> &change);
    MaybeText ident() const { return profile().ident; }
    MaybeText oid() const { return profile().oid; }
    MaybeText uid() const { return profile().uid; }
    MaybeText firstName() const { return profile().firstName; }
    MaybeText lastName() const { return profile().lastName; }
    MaybeText email() const { return profile().email; }
    MaybeText avatarUrl() const { return profile().avatarUrl; }
    MaybeText userMD5() const { return profile().userMD5; }
    MaybeText metricsId() const { return profile().metricsId; }
    bool isAdmin() const { return profile().isAdmin; }
    bool isOrganizer() const { return !profile().organizerEventOids.isEmpty(); }
    /// "First Last, Suffix".
    QString fullName() const;
    QString formattedDisplayName() const { return fullName(); }

    /// An absent argument matches every role.
    Value::Array rolesForEventOid(const MaybeText &eventOid, const MaybeText &type) const;
    std::shared_ptr<Organization> leadGatheringOrganizationForEvent(const QString &eventOid) const;
    std::optional<qint64> leadGatheringSurveyIdForEvent(const QString &eventOid) const;

    // What the user may do in an event. Without an event, nothing.
    using EventRef = const std::shared_ptr<Event> &;
    bool isAttendeeInEvent(EventRef event) const;
    bool isAssociatedToEvent(EventRef event) const { return isAttendeeInEvent(event); }
    bool isBlockedFromEvent(EventRef event) const;
    bool canSendMessageInEvent(EventRef event) const;
    bool isVisibleInEvent(EventRef event) const;
    bool isLeadGathererForEvent(EventRef event) const;
    bool isOrganizerForEvent(EventRef event) const;
    bool shouldBeAllowedToPreviewEvent(EventRef event) const;

    /// Restores token and profile from wherever this kind of user is stored.
    virtual void reloadUserInfoFromDB();
    void reloadAssociatedEventsFromDB();
    void reloadDownloadedEventsFromDB();
    /// Takes the account JSON; anything empty resets.
    void loadWithUserInfo(const Value &account);
    /// Forgets the profile and the user's groups in the selected event. The token stays.
    void reset();

    /// Signs out and removes the user's data: that of one event for an event-only user, else that of all.
    void logout();
    void clearApplicationUserData();
    void clearUserDataForEventUser(EventUser &eventUser);
    void clearAllEventsUserDataExcludingAccessToken(const MaybeText &token);
    static void resetSurveyAuthDataForEventOid(const QString &eventOid);
    static void clearBadgeDataForEventOid(const QString &eventOid);

    /// Asks the service what an event-only token is worth. It answers exactly once, on any thread.
    void runAccessTokenCheckWithResponse(std::function<void(TokenState, TokenCheckError)> response);

protected:
    /// Whether this kind of user can attend events at all.
    virtual bool takesPartInEvents() const { return true; }

private:
    bool lists(QStringList UserProfile::*list, EventRef event) const;
    void logOutOfEvent();
    void logOutOfApplication();

    mutable std::mutex m_mutex;
    UserProfile m_profile;
    MaybeText m_accessToken;
    MaybeText m_limitedEventOid;
    bool m_isEventOnly = false;
    QStringList m_downloadedEventOids;
    std::once_flag m_httpClientIsMade;
    std::shared_ptr<KVQUserHttpClient> m_httpClient;
};

/// Whether the current user is signed in.
bool KVQIsAuthenticatedUser();
/// Whether the signed-in user is blocked from the selected event, and no attendee of it.
bool KVQIsBlockedUser();
/// The access token of the open event's user.
MaybeText KVQUserToken();

} // namespace qh
