#include "features/home/access/KVQUserAccessPolicy.h"

#include "events/launch/EventShell.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Port.h"

namespace qh {

using namespace QuillhavenStrings;

bool KVQUserAccessPolicy::userShouldBeAllowedToPreviewCurrentlySelectedEvent() {
    const UserPtr user = User::applicationUser();
    const Event::Ptr event = Event::selectedEvent();
    if (!event)
        return true;
    if (!user || !user->isAuthenticated()) {
        LFPerformOnMainThread([] { port<EventShell>().closeEvent([] { port<EventShell>().launchEventDirectory(); }); });
        return true;
    }
    if (user->shouldBeAllowedToPreviewEvent(event))
        return true;

    const QString oid = event->oid.value_or(QString());
    if (KVQOneTimeAction::testAndSetPerSessionKey(kOneTimeActionKeyOrganizerAccessRemovedOnPreview, oid)) {
        lf_enqueueAlertWithTitle(AccessRemovedTitle(), OrganizerPreviewAccessRemovedMessage(), ContinueButtonTitle(),
                                 [oid] { port<EventShell>().removeEventWithOid(oid); });
    }
    return false;
}

bool KVQUserAccessPolicy::userShouldBeAllowedToViewLockedContentForCurrentlySelectedEvent() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    if (!user || user->isAssociatedToEvent(event) || !user->isBlockedFromEvent(event))
        return true;

    const QString oid = event->oid.value_or(QString());
    if (KVQOneTimeAction::testAndSetPerSessionKey(kOneTimeActionKeyAttendeeListAccessRemoved, oid)) {
        lf_enqueueAlertWithTitle(AccessRemovedTitle(), AttendeeAccessRemovedMessage(), CloseButtonTitle(), [] {
            KVQNavigator &navigator = KVQNavigator::sharedInstance();
            if (const ViewControllers stack = navigator.viewControllers(); stack.size() > 1)
                navigator.popToViewController(stack.first());
        });
    }
    return false;
}

void UserAccessCheck::recheckAccessToSelectedEvent() {
    KVQUserAccessPolicy::userShouldBeAllowedToViewLockedContentForCurrentlySelectedEvent();
}

void UserAccessCheck::recheckPreviewOfSelectedEvent() {
    KVQUserAccessPolicy::userShouldBeAllowedToPreviewCurrentlySelectedEvent();
}

} // namespace qh
