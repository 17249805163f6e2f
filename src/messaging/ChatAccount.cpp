/*
 * Reduces an event's user to the values messaging needs; a missing oid or token becomes an empty
 * string, not an absent account.
 */
#include "messaging/ChatAccount.h"

#include "model/users/User.h"

namespace qh {

std::optional<ChatAccount> ChatAccount::ofEvent(const std::shared_ptr<Event> &event) {
    const auto user = event ? event->user() : nullptr;
    if (!user)
        return {};
    return ChatAccount{user->oid().value_or(QString()), user->accessToken().value_or(QString()),
                       user->isAuthenticated(), user->isAttendeeInEvent(event)};
}

} // namespace qh
