#pragma once

#include "platform/Error.h"

#include <functional>

// What signing in and out needs of the libraries above.

namespace qh {

class KVQUserHttpClient;
class User;

/// Port: the accounts service.
struct AccountService {
    virtual ~AccountService() = default;
    /// The client that acts for the user, who keeps it. It must hold the user weakly.
    virtual std::shared_ptr<KVQUserHttpClient> makeClient(const std::shared_ptr<User> &) { return {}; }
    virtual void invalidateToken(User &, const QString & /*token*/) {}
    /// Completes once, with the service's reply, or with null when the request failed.
    virtual void fetchUserTokenInformation(User &, std::function<void(const Value &reply)> completion) {
        completion({});
    }
};

/// Port: the device's subscriptions to push notifications.
struct PushRegistration {
    virtual ~PushRegistration() = default;
    virtual void updateRegistrationForNotifications() {}
    virtual void updateRegistrationForNotificationsForEvent(const QString & /*eventOid*/,
                                                            const MaybeText & /*userIdent*/) {}
};

/// Port: what the event directory holds for the application user.
struct DirectoryUserData {
    virtual ~DirectoryUserData() = default;
    virtual void clearUserData() {}
};

/// Port: what web pages have left behind.
struct WebSession {
    virtual ~WebSession() = default;
    virtual void deleteAllCookies() {}
    virtual void removeAllCachedResponses() {}
};

/// Port: the connection to the chat service.
struct MessagingSession {
    virtual ~MessagingSession() = default;
    virtual void shutdown(std::function<void()> completion) { completion(); }
};

/// Port: the open event's survey manager.
struct SurveyCredentials {
    virtual ~SurveyCredentials() = default;
    /// Fetches and stores new credentials, then starts polling afresh if the event is the selected one.
    virtual void renewCredentials(const QString & /*eventOid*/) {}
};

} // namespace qh
