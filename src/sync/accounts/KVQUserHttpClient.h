#pragma once

#include "model/users/User.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// Posted by the client, with the user under "user" and the event's oid under "event".
inline const QString kKVQUserHTTPClientDidAssociateUserToEventNotification =
    u"KVQUserHTTPClientDidAssociateUserToEventNotification"_s;

/// Port: the rules on who may see the selected event. Main thread only.
struct EventAccessCheck {
    virtual ~EventAccessCheck() = default;
    /// Warns a user whose access has been taken away.
    virtual void recheckAccessToSelectedEvent() {}
    /// The same for an organiser who previews an unpublished event.
    virtual void recheckPreviewOfSelectedEvent() {}
};

enum class InviteResult { InvitationRequested, ConfirmationResent, UserAlreadyConfirmed, Failed };

/// Makes `User::httpClient()` answer a real client. Call it before the first user is asked for one.
void installAccountService();

/// Signs one user in, and keeps what the accounts service knows about them. Reach it as `user->httpClient()`.
///
/// Every completion may be empty, and is called exactly once: on the main thread, or at once when no request can be
/// made. A 401 signs the user out, except where it says otherwise. A reply that arrives after the user has signed out,
/// or in again, changes nothing.
class KVQUserHttpClient : public KVQBaseHttpClient {
public:
    using Completion = std::function<void(bool success)>;

    explicit KVQUserHttpClient(const UserPtr &user);

    // These open the sign-in screen, which returns to the callback: a route, or else the app's URL scheme.
    static void authenticateToLanternField();
    static void authenticateToLanternFieldWithCallbackUrl(const QString &callbackUrl);
    static void signUpToLanternField();
    static void signUpToLanternFieldWithCallbackUrl(const QString &callbackUrl);
    static void reAuthenticateToLanternFieldAfterTimeout();

    static QString eventAssociationPath();
    /// Absent without an app oid.
    static MaybeText eventDownloadsPath();

    /// Null once the user is gone.
    UserPtr userObject() const { return m_user.lock(); }

    /// Exchanges the sign-in page's code for a token, then fetches the profile. Any failure of the exchange signs out.
    /// `refused`, when given, is told first what to say to the user when the service refuses the code or the app its
    /// token.
    void fetchAndPersistTokenForCode(const MaybeText &code, Completion completion,
                                     std::function<void(const QString &refusal)> refused = {});
    /// Asks what the token is worth in the selected event. The reply is null unless the failure is `None`.
    void fetchUserTokenInformation(
        std::function<void(const Value &reply, TokenCheckError failure, const MaybeError &error)> completion);
    /// Revokes a token, which need not be the user's present one.
    void invalidateToken(const MaybeText &token);

    /// Posts `kKVQUserHTTPClientUserUpdatedNotification` when the profile has changed.
    void fetchAndPersistUserInfo(Completion completion = {});
    /// The same, not yet queued. Null, after the completion, when there is no token.
    HttpOperationPtr fetchAndPersistUserInfoOperation(Completion completion = {});
    void fetchAndPersistAssociatedEvents(Job completion = {});
    /// Starts the fetches of the profile, the associations and the downloads, and does not wait for them.
    void fetchAndPersistAllUserRelatedData();

    // The list of downloaded events belongs to the application's user: for an event-only one these send nothing.
    void fetchAndPersistDownloadedEvents(Job completion = {});
    /// Not yet queued; null when there is nothing to ask. The completion follows a stored reply only.
    HttpOperationPtr fetchAndPersistDownloadedEventsOperation(Job completion = {});
    void registerUserForDownloadedEvent(const MaybeText &eventOid);
    void unregisterUserForDownloadedEvent(const MaybeText &eventOid);
    static void persistDownloadedEvents(const Value &reply);

    // These two never sign out.
    /// A refusal (401, 403) is a failure without an error.
    void associateUserToEvent(const MaybeText &eventOid,
                              std::function<void(bool success, const MaybeError &error)> completion = {});
    void requestInviteForEvent(const MaybeText &eventOid, const MaybeText &firstName, const MaybeText &lastName,
                               const MaybeText &email, std::function<void(InviteResult)> completion);

private:
    /// `user` is null unless the request's token is still theirs.
    using ReplyHandler = std::function<void(const HttpReply &reply, const UserPtr &user)>;

    MaybeText accessToken() const;
    MaybeText limitedEventOid() const;
    /// A request with the user's token, whose 401 signs out. Null when there is no token.
    HttpOperationPtr authorizedOperation(const QString &method, const QString &path, Value::Object parameters,
                                         ReplyHandler handler);
    /// A request that is answered with the list of downloaded events, which it stores; the completion is told
    /// whether it did. Null when it does not apply.
    HttpOperationPtr downloadsOperation(const QString &method, const Value::Object &parameters,
                                        std::function<void(const MaybeError &, bool isStored)> completion);
    void changeDownloadedEvents(const QString &method, const MaybeText &eventOid, const QString &verb);

    std::weak_ptr<User> m_user;
};

} // namespace qh
