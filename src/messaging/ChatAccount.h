#pragma once

#include "model/event/Event.h"

namespace qh {

/// Who chats in an event: the event's user as the messaging engine needs them. The access token is never logged.
struct ChatAccount {
    QString userOid;
    QString accessToken;
    bool isAuthenticated = false;
    bool isAttendee = false;

    /// The event's own user.
    static std::optional<ChatAccount> ofEvent(const std::shared_ptr<Event> &event);
};

} // namespace qh
