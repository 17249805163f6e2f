/*
 * Restores users from where they are stored, settings for the application's and an EventUser row
 * for an event's, and keeps them in one map behind a mutex. Both reloads hand the account to
 * User::loadWithUserInfo, and run from the constructors as well as during a sign-out.
 */
#include "model/users/LFUserManager.h"

#include "database/DatabaseContexts.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/EventUser.h"
#include "model/users/UserGroup.h"

namespace qh {

void LFAdminUser::reloadUserInfoFromDB() {
    const auto stored = [](const QString &key) -> Value {
        return KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(key, SettingsType::App);
    };
    // Reset leaves the token alone, so the next line overwrites it, with nothing once the setting
    // is gone.
    reset();
    setAccessToken(stored(kTokenInfoSetting)[kUserAccessTokenKey].asText());
    loadWithUserInfo(stored(kUserInfoSetting));
}

void LFAttendeeUser::reloadUserInfoFromDB() {
    const EventUser::Ptr stored = EventUser::eventUserForEventOid(Event::selectedEventOid());
    if (!stored)
        return reset();
    // Without a reset in between, other threads never see this user without a profile or groups.
    const Value account = stored->userInfoDictionary();
    setAccessToken(stored->accessToken);
    loadWithUserInfo(account);
    // User::logOutOfEvent later finds the stored row again by this oid.
    setLimitedEventOid(stored->eventOid);
    UserGroup::replaceUserGroupsFromDict(account, currentEventDatabaseQueue());
}

LFUserManager &LFUserManager::sharedInstance() {
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static auto &manager = *new LFUserManager;
    return manager;
}

UserPtr LFUserManager::userWithIdentifier(const MaybeText &identifier) const {
    const std::scoped_lock lock(m_mutex);
    // An unknown identifier yields a null pointer, the hash's default value.
    return identifier ? m_users.value(*identifier) : nullptr;
}

void LFUserManager::addUser(const UserPtr &user, const QString &identifier) {
    const std::scoped_lock lock(m_mutex);
    m_users.insert(identifier, user);
}

void LFUserManager::removeUserWithIdentifier(const QString &identifier) {
    const std::scoped_lock lock(m_mutex);
    m_users.remove(identifier);
}

} // namespace qh
