/*
 * Chooses the actions that an attendee's page offers, and carries out three of them: messaging,
 * inviting to a meeting and asking for contact details. Each `perform` goes through its checks
 * before it hands the work to a port or a dialog. Messaging and inviting pass the completion along
 * with the work, whereas the contact action completes at once and learns the outcome later from a
 * notification.
 */
#include "detail/actions/AttendeeActions.h"

#include "database/DatabaseContexts.h"
#include "detail/actions/LFMeetingDefaultSchedule.h"
#include "events/launch/KVQEventContextStore.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/DetailUrl.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/contacts/ContactSharing.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

Contact::Ptr contactOf(const Attendee &attendee, const Event &event) {
    return Contact::findInDatabaseQueue(
        LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(event.oid).queue,
        attendee.contactId);
}

/// Somebody whose badge the user scanned cannot be written to.
bool isMessagable(const Attendee &attendee, const Event &event) {
    // An attendee without a contact record counts as messagable; only a known local contact is
    // ruled out.
    const auto contact = contactOf(attendee, event);
    return !contact || !contact->isLocalContact();
}

// Each of these two tells the user when the answer is no.

bool requireAttendance(const std::shared_ptr<Event> &event) {
    // An event without a user counts as not attended.
    if (const auto user = event->user(); user && user->isAttendeeInEvent(event))
        return true;
    port<AttendeeListAccess>().presentRestrictedDialog(event);
    return false;
}

} // namespace

// The user's own entry offers the note alone. For anyone else, with messaging off and appointments
// on, the result is Note, AddContact, MeetingInvite: adding a contact depends on no setting of the
// event.
DetailActionTypes LFAttendeeActionSet::assembleActionTypesForAttendee(const Attendee &attendee, const Event &event) {
    DetailActionTypes types{DetailActionType::Note};
    if (attendee.isEqualToUser(event.user().get()))
        return types;
    if (event.isAttendeeMessagingEnabled() && isMessagable(attendee, event))
        types.append(DetailActionType::Message);
    types.append(DetailActionType::AddContact);
    if (event.attendeeAppointmentsEnabled())
        types.append(DetailActionType::MeetingInvite);
    return types;
}

void LFDetailActionMessage::refresh() {
    setHighlighted(port<Conversations>().connectionExists(*event(), *entity()));
}

void LFDetailActionMessage::perform(QWidget *, const Job &completion) {
    if (!entityAs<KVQMessagingRecipientProtocol>() || !presentationDelegate())
        return completion();
    // `requireSignIn` is handed the completion, so it is not called here on a no.
    // `requireAttendance` gets none, so the next check calls it itself.
    if (!requireSignIn(completion))
        return;
    if (!requireAttendance(event()))
        return completion();

    // The pointer turns null if the overlay is destroyed with its page before the answer comes.
    const QPointer overlay = ProgressOverlay::showIn(presentationDelegate()->view());
    // The conversation, or why there is none, is for the page the user tapped Message on, while they still have it.
    const ScreenInFront asked(*presentationDelegate());
    // Captures copies, since the answer can come after `perform` has returned. If the user has
    // left the page, the result is dropped, but the completion still runs.
    const auto finish = [=, this](const ViewControllerPtr &screen, const MaybeText &unreachable) {
        if (overlay)
            overlay->dismiss(false);
        if (asked.holds())
            showConversation(screen, unreachable);
        completion();
    };
    port<Conversations>().makeConversationScreen(event(), entity(), guarded(Owner::forever().onMainThread(), finish));
}

void LFDetailActionMessage::showConversation(const ViewControllerPtr &screen, const MaybeText &unreachable) const {
    // A missing screen is explained by its reason if there is one, otherwise by the general
    // connection message. With a screen, the reason is ignored.
    if (!screen && unreachable)
        return KVQPopup(*unreachable, {});
    if (!screen)
        return KVQPopup(Strings::UnableToEstablishConnection(), Strings::PleaseTryAgain());
    // The page may have gone by now, and without a navigation stack nothing is shown.
    auto *stack = presentationDelegate() ? presentationDelegate()->navigationController() : nullptr;
    if (stack)
        Device::isTablet() ? stack->pushViewController(screen) : stack->present(screen);
}

void LFDetailActionMeetingInvite::perform(QWidget *, const Job &completion) {
    const auto attendee = entityAs<Attendee>();
    if (!attendee)
        return completion();
    // The completion goes to `requireSignIn` when the answer is no, and to the editor otherwise.
    if (requireSignIn(completion))
        port<MeetingEditor>().editNewMeeting(attendee, LFMeetingDefaultSchedule(*event()), presentationDelegate(),
                                             completion);
}

void LFDetailActionAddContact::refresh() {
    const auto attendee = entityAs<Attendee>();
    const auto contact = attendee ? contactOf(*attendee, *event()) : nullptr;
    // Leaves the state alone, so a request just sent still shows as requested while no contact
    // record exists.
    if (!contact)
        return;
    // Requested and pending contacts share one state, which keeps `perform` from asking a second
    // time.
    if (contact->isAcceptedStatus())
        setRequestState(RequestState::Accepted);
    else if (contact->isRequestedStatus() || contact->isPendingStatus())
        setRequestState(RequestState::Requested);
    else
        setRequestState(RequestState::None);
}

// A tap counts only in the state None and for a person with an oid. The completion runs without
// waiting for the user's answer to the dialog.
void LFDetailActionAddContact::perform(QWidget *, const Job &completion) {
    const auto person = entityAs<KVQHasPublicAttributes>();
    if (person && lf_isStringWithAnyText(person->oid) && requestState() == RequestState::None)
        respondToContactPressed(*person);
    completion();
}

void LFDetailActionAddContact::respondToContactPressed(const KVQHasPublicAttributes &person) {
    // The tap ends with the login alert, which gets the address of this person's page as its
    // callback; no request is sent from here.
    if (const auto user = event()->user(); !user || !user->isAuthenticated()) {
        return lf_enqueue(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl(
            KVQDetailUrlExternal(person.dbTableName(), person.oid)));
    }
    // In this order, a user without a connection does not get the attendance dialog as well.
    if (!KVQRequireConnection() || !requireAttendance(event()))
        return;

    const auto alert = lf_alertWithTitle(
        u"Add Contact?"_s,
        formatText(u"Are you sure you want to share your contact information with %@?"_s, person.displayName()));
    alert->addCancelButton(Strings::CancelButtonTitle());
    // `self` keeps the action alive for as long as the button can still call it.
    alert->addButton(Strings::ConfirmButtonTitle(), [this, self = shared_from_this()] { sendRequest(); });
    lf_enqueue(alert);
}

void LFDetailActionAddContact::sendRequest() {
    const auto attendee = entityAs<Attendee>();
    const QString contactOid = (attendee ? attendee->contactId : entity()->oid).value_or(QString());
    const auto services = KVQEventContextStore::current();
    if (!services)
        return;

    // Set before the request leaves, so that another tap meanwhile does nothing.
    setRequestState(RequestState::Requested);
    // The page tells what the service made of the request; one that it refused is taken back.
    m_outcome.disconnect();
    // Listens before the request is sent below, so that an outcome reported at once is not missed.
    m_outcome = notifications().observe(
        kKVQContactShareAction, Owner(shared_from_this()).onMainThread(), [this, contactOid](const Notice &notice) {
            // The notice covers all sharing, so an outcome for another contact or action is passed
            // over and the listener stays. The first matching one ends the wait.
            const ContactShareOutcome outcome = ContactShareOutcome::fromUserInfo(notice.userInfo);
            if (outcome.action != ContactShareAction::Share || outcome.contactOid != contactOid)
                return;
            m_outcome.disconnect();
            if (outcome.errorType)
                setRequestState(RequestState::None);
            if (QWidget *page = presentationDelegate() ? presentationDelegate()->view() : nullptr) {
                // A quarter of the page's height, rounded up: 800 gives 200 and 801 gives 201.
                KVQToastView::toastWithText(outcome.errorType ? outcome.toastText()
                                                              : u"Contact request sent. Waiting for approval"_s,
                                            page, (page->height() + 3) / 4);
            }
        });
    services->contactHelper()->shareWith(contactOid);
}

void LFDetailActionAddContact::setRequestState(RequestState state) {
    // The exchange answers the old state, so setting Requested twice, as sending and a later
    // refresh can do, notifies once.
    if (m_requestState.exchange(state) != state)
        actionDidChange.notify();
}

} // namespace qh
