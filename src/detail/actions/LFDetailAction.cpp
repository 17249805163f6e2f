/*
 * Makes the action that belongs to a type and supplies what the subclasses share: the highlight
 * flag, the database queue of the event, the sign-in check and the frame around a run.
 * performFromView() wraps the caller's completion before handing it to the subclass's perform(),
 * and the wrapper both keeps the action alive and brings the answer back to the main thread.
 */
#include "detail/actions/LFDetailAction.h"

#include "database/DatabaseContexts.h"
#include "detail/actions/AttendeeActions.h"
#include "detail/actions/BookmarkActions.h"
#include "detail/actions/ScheduleActions.h"
#include "detail/actions/SharingActions.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "theme/images/Images.h"

namespace qh {

LFDetailActionPtr LFDetailAction::detailActionWithType(DetailActionType type, EntityPtr entity,
                                                       std::shared_ptr<Event> event, ViewController *presenter) {
    using enum DetailActionType;
    // Without a default label, a compiler can warn when a new enumerator has no case. make_shared
    // matters here, since performFromView() calls shared_from_this(), which throws for an object
    // that no shared_ptr owns.
    switch (type) {
    case Note:
        return std::make_shared<LFDetailActionNote>(type, entity, event, presenter);
    case Bookmark:
        return std::make_shared<LFDetailActionBookmark>(type, entity, event, presenter);
    case ActivityBookmark:
        return std::make_shared<LFDetailActionActivityBookmark>(type, entity, event, presenter);
    case Reminder:
        return std::make_shared<LFDetailActionReminder>(type, entity, event, presenter);
    case Photo:
        return std::make_shared<LFDetailActionPhoto>(type, entity, event, presenter);
    case AddToSchedule:
        return std::make_shared<LFDetailActionAddToSchedule>(type, entity, event, presenter);
    case Share:
        return std::make_shared<LFDetailActionShare>(type, entity, event, presenter);
    case Message:
        return std::make_shared<LFDetailActionMessage>(type, entity, event, presenter);
    case MeetingInvite:
        return std::make_shared<LFDetailActionMeetingInvite>(type, entity, event, presenter);
    case AddContact:
        return std::make_shared<LFDetailActionAddContact>(type, entity, event, presenter);
    }
    return nullptr;
}

LFDetailAction::LFDetailAction(DetailActionType type, EntityPtr entity, std::shared_ptr<Event> event,
                               ViewController *presentationDelegate)
    : m_type(type), m_entity(std::move(entity)), m_event(std::move(event)),
      m_presentationDelegate(presentationDelegate) {}

LFDetailAction::~LFDetailAction() = default;

void LFDetailAction::setHighlighted(bool isHighlighted) {
    // The exchange stores the new value and yields the old one in a single atomic step, so when
    // two threads set the same new value only one of them notifies. Setting the current value
    // again is silent.
    if (m_isHighlighted.exchange(isHighlighted) != isHighlighted)
        actionDidChange.notify();
}

void LFDetailAction::performFromView(QWidget *view, Job completion) {
    // Whatever holds this completion holds the action, and so may refer to it as `this`.
    perform(view, [self = shared_from_this(), completion = std::move(completion)] {
        // The action is captured a second time so that it outlives the hop to the main thread. An
        // empty completion is caught here, which lets subclasses call theirs without a check.
        LFPerformOnMainThread([self, completion] {
            if (completion)
                completion();
        });
    });
}

KVQDatabaseQueue LFDetailAction::eventQueue() const {
    return LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(m_event->oid).queue;
}

bool LFDetailAction::requireSignIn(const Job &completion) {
    if (KVQIsAuthenticatedUser())
        return true;
    // The alert takes over the completion, so a caller that gets false should just return; calling
    // it there too would complete the action twice.
    lf_enqueueWithCompletion(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl({}), completion);
    return false;
}

Image LFBarButtonImageMap::barButtonImageForAction(DetailActionType type) {
    return type == DetailActionType::Share ? lf_bundleImageNamed(u"nav/icons/nav-share.png"_s) : Image();
}

} // namespace qh
