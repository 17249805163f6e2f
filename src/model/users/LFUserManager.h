#pragma once

#include "model/users/User.h"

#include <QHash>

namespace qh {

inline const QString kAdministratorUserIdentifier = u"administration"_s;

/// The user of the whole application, kept in the application settings. It attends no event.
class LFAdminUser final : public User {
public:
    LFAdminUser() { reloadUserInfoFromDB(); }
    void reloadUserInfoFromDB() override;

private:
    bool takesPartInEvents() const override { return false; }
};

/// The user of the selected event, kept in that event's `EventUser` row.
class LFAttendeeUser final : public User {
public:
    LFAttendeeUser() { reloadUserInfoFromDB(); }
    void reloadUserInfoFromDB() override;
    bool isEventOnly() const override { return true; }
};

/// The users in memory: the application's under `kAdministratorUserIdentifier`, and the open event's under its oid.
/// Thread-safe.
class LFUserManager {
public:
    static LFUserManager &sharedInstance();

    UserPtr userWithIdentifier(const MaybeText &identifier) const;
    void addUser(const UserPtr &user, const QString &identifier);
    void removeUserWithIdentifier(const QString &identifier);

private:
    mutable std::mutex m_mutex;
    QHash<QString, UserPtr> m_users;
};

} // namespace qh
