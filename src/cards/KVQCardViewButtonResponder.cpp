/*
 * Turns a tap on a footer button into an action on the record behind the card. The record is
 * fetched first, and without one nothing happens; the button's type then picks the handler. Each
 * handler tests by a cast whether the record can do what was asked, and quietly returns if it
 * cannot. Messaging and contact sharing also need a signed-in attendee. Handlers that finish later
 * update the button from a callback tied to the button or the controller, since they hold both by
 * plain reference.
 */
#include "cards/KVQCardViewButtonResponder.h"

#include "cards/KVQCardTableViewController.h"
#include "detail/actions/AttendeeActions.h"
#include "detail/reminders/KVQReminderActionSheet.h"
#include "events/launch/KVQEventContextStore.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/DetailUrl.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/routes/Routes.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "sync/contacts/KVQContactSharingHelper.h"

namespace qh {
namespace {

void respondToSharePressed(ShareType type, const EntityPtr &entity, KVQCardTableViewController &controller) {
    if (dynamic_cast<const KVQShareable *>(entity.get()))
        controller.presentSharingControllerWithShareType(type, entity);
}

void respondToBookmarkPressed(KVQCardViewButton &button, const EntityPtr &entity,
                              KVQCardTableViewController &controller) {
    // Sessions have a bookmark action of their own; all other records share the general one.
    const auto type =
        dynamic_cast<const Activity *>(entity.get()) ? DetailActionType::ActivityBookmark : DetailActionType::Bookmark;
    const LFDetailActionPtr action =
        LFDetailAction::detailActionWithType(type, entity, Event::selectedEvent(), &controller);
    action->refresh();
    // The button takes its state from the action when the callback runs, not from a guess at the
    // time of the tap. The lambda holds its own copy of the action pointer for that.
    action->performFromView(&button,
                            guarded(&button, [&button, action] { button.setActive(action->isHighlighted()); }));
}

void respondToReminderPressed(KVQCardViewButton &button, const EntityPtr &entity) {
    const auto remindable = std::dynamic_pointer_cast<KVQRemindable>(entity);
    if (!remindable)
        return;
    // A reminder lights the button, null puts it out.
    const auto show = [&button](const Reminder::Ptr &reminder) { button.setActive(reminder != nullptr); };
    std::make_shared<KVQReminderActionSheet>(remindable, guarded(&button, show))->showFrom(&button);
}

/// Whether the user is a signed-in attendee. Anybody else is told what it takes.
bool mayReach(const LFEntity &person) {
    // No event, no user and a user who is not signed in all end at the sign-in alert. Attendance
    // is checked only after that, so the user gets one explanation at a time.
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    if (!user || !user->isAuthenticated()) {
        askToLogInForEntity(person);
        return false;
    }
    const bool attends = user->isAttendeeInEvent(event);
    if (!attends)
        port<AttendeeListAccess>().presentRestrictedDialog(event);
    return attends;
}

void respondToMessagingPressed(KVQCardViewButton &button, const EntityPtr &entity,
                               KVQCardTableViewController &controller) {
    // The cast comes first, so that a record that cannot receive messages never brings up a
    // sign-in or access dialog.
    if (!dynamic_cast<const KVQMessagingRecipientProtocol *>(entity.get()) || !mayReach(*entity))
        return;

    // Stays off until the answer is in, so that a second tap does not ask for a second
    // conversation. Each way out of the callback below has to turn it on again, directly or
    // through the popup.
    button.setEnabled(false);
    ProgressOverlay::showIn(controller.view());
    const Job enableButton = guarded(&button, [&button] { button.setEnabled(true); });
    // The conversation, or why there is none, is for the cards the user tapped on, while they still have them.
    const ScreenInFront asked(controller);
    const auto show = [&controller, enableButton, asked](const ViewControllerPtr &conversation,
                                                         const MaybeText &unreachable) {
        // Comes before the check on the screen, so that the overlay also goes away when the answer
        // is no longer wanted.
        ProgressOverlay::dismissIn(controller.view());
        if (!asked.holds())
            return enableButton();
        // A given reason is shown as it is; with neither a conversation nor a reason, the general
        // text below is used.
        if (!conversation && unreachable) {
            KVQPopup(*unreachable, {}, enableButton);
            return;
        }
        if (!conversation) {
            KVQPopup(QuillhavenStrings::UnableToEstablishConnection(), QuillhavenStrings::PleaseTryAgain(),
                     enableButton);
            return;
        }
        if (NavigationController *stack = controller.navigationController(); stack && Device::isTablet())
            stack->pushViewController(conversation);
        else
            controller.present(conversation);
        enableButton();
    };
    port<Conversations>().makeConversationScreen(Event::selectedEvent(), entity, guarded(&controller, show));
}

void respondToContactPressed(const KVQHasPublicAttributes &person) {
    // The order matters: the person must have an oid and the user must be allowed to reach them
    // before the connection is checked.
    if (!lf_hasText(person.oid) || !mayReach(person))
        return;
    if (!KVQRequireConnection())
        return;

    const auto *attendee = dynamic_cast<const Attendee *>(&person);
    const AlertPtr alert = lf_alertWithTitle(
        u"Share Contact?"_s,
        formatText("Are you sure you want to share your contact information with %@?", person.fullName()));
    alert->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    // An attendee is addressed by contactId, anybody else by oid. Only that string is captured, so
    // the alert does not depend on the person object still being there when it is confirmed.
    alert->addButton(QuillhavenStrings::ConfirmButtonTitle(),
                     [recipient = (attendee ? attendee->contactId : person.oid).value_or(QString())] {
                         // Fetched on confirming, so it is the context current at that moment
                         // rather than when the alert was queued.
                         const auto context = KVQEventContextStore::current();
                         if (context && context->contactHelper())
                             context->contactHelper()->shareWith(recipient);
                     });
    lf_enqueue(alert);
}

} // namespace

void KVQCardViewButtonResponder::respondToPressedButton(KVQCardViewButton &button, IndexPath indexPath,
                                                        KVQCardTableViewController &controller) {
    const EntityPtr entity = controller.persistentObjectForCardAtIndexPath(indexPath);
    if (!entity)
        return;

    switch (button.type()) {
    case CardButtonType::Notes:
        respondToSharePressed(ShareType::Note, entity, controller);
        break;
    case CardButtonType::Photo:
        respondToSharePressed(ShareType::Photo, entity, controller);
        break;
    case CardButtonType::Share:
        respondToSharePressed(ShareType::Entity, entity, controller);
        break;
    case CardButtonType::Bookmark:
        respondToBookmarkPressed(button, entity, controller);
        break;
    case CardButtonType::Reminder:
        respondToReminderPressed(button, entity);
        break;
    case CardButtonType::Map:
        // A record without a place leaves the tap without effect.
        if (const MaybeText oid = locationOidOfEntity(*entity))
            KVQOpenUrl(KVQMapLocationOidUrl(*oid));
        break;
    case CardButtonType::Messaging:
        respondToMessagingPressed(button, entity, controller);
        break;
    case CardButtonType::Contact:
        if (const auto *person = dynamic_cast<const KVQHasPublicAttributes *>(entity.get()))
            respondToContactPressed(*person);
        break;
    // These two types have no action in the footer.
    case CardButtonType::Location:
    case CardButtonType::ImageMaps:
        break;
    }
}

// The record's table name and oid make up the address that the alert is given to return to.
void askToLogInForEntity(const LFEntity &entity) {
    lf_enqueue(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl(
        KVQDetailUrlExternal(entity.dbTableName(), entity.oid)));
}

MaybeText locationOidOfEntity(const LFEntity &entity) {
    const MaybeText oid =
        dynamic_cast<const Location *>(&entity) ? entity.oid : entity.valueForKey(u"locationOid"_s).asText();
    // An empty oid is turned into none, so callers need only one test.
    return lf_hasText(oid) ? oid : std::nullopt;
}

} // namespace qh
