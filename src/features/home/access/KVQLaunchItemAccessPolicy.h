#pragma once

#include "platform/Text.h"
#include "views/access/KVQAccessPolicy.h"

namespace qh {

class LaunchItem;

/// The query key by which a sign-in returns to the launch item that asked for it.
inline const QString kTouchedLaunchItemOidKey = u"touched_launch_item_oid"_s;

/// Keeps a launch item for the event's attendees, and leads everybody else to becoming one.
class KVQLaunchItemAccessPolicy : public KVQAccessPolicy {
public:
    KVQLaunchItemAccessPolicy(std::shared_ptr<LaunchItem> item, std::shared_ptr<User> user,
                              std::shared_ptr<Event> event);

    /// Whether the selected event's user may open the item now. If not, the fitting prompt is shown.
    static bool admitsTo(const std::shared_ptr<LaunchItem> &item);

    bool isItemRestricted() const;
    /// Shows the prompt for the user's situation. Without a block, the item opens once access is granted.
    void handleRestrictedAccess(ConfirmationBlock block = {});

private:
    std::shared_ptr<KVQLaunchItemAccessPolicy> self();
    QString authCallbackUrl() const;
    void showLogInAlert();
    void showJoinAttendeeListAlert();
    void joinAttendeeList();
    /// Fetches the account, since the organiser may have changed the list meanwhile.
    void verifyAccount();
    void respondToVerifiedAccount();

    std::shared_ptr<LaunchItem> m_item;
};

} // namespace qh
