/*
 * Runs the prompts around an invite-only event. The first alert leads either to the sign-in or to
 * a form; the form goes to requestInvite, and the server's result comes back through
 * showAlertForInviteResponse. The alerts that end a request carry the job from denial(), which
 * calls the confirmation block with false; nothing here calls it with true. The callbacks hold a
 * shared pointer to the policy, so it must already be owned by one before a prompt is made.
 */
#include "views/access/KVQAccessPolicy.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Format.h"
#include "platform/Timer.h"
#include "sync/accounts/KVQUserHttpClient.h"

#include <QPointer>

namespace qh {
namespace {

using namespace QuillhavenStrings;

// The same keys name the form's fields, go to its request button and fetch the values in
// requestInvite.
const QString kFirstNameKey = u"First-Name"_s;
const QString kLastNameKey = u"Last-Name"_s;
const QString kEmailKey = u"Email"_s;

/// A quicker reply would only make the overlay flicker.
constexpr Seconds kMinimumRequestTime{1};

bool resemblesEmailAddress(const QString &text) {
    const qsizetype at = text.indexOf(u'@');
    return at >= 0 && text.indexOf(u'.', at) >= 0;
}

} // namespace

bool KVQAccessPolicyInvokeConfirmationBlock(const ConfirmationBlock &block, bool granted) {
    if (!block)
        return false;
    block(granted);
    return true;
}

KVQAccessPolicy::KVQAccessPolicy(std::shared_ptr<User> user, std::shared_ptr<Event> event)
    : m_user(std::move(user)), m_event(std::move(event)) {}

AlertPtr KVQAccessPolicy::inviteOnlyAlertWithAuthCallbackUrl(const QString &callbackUrl) {
    const auto self = shared_from_this();
    const AlertPtr alert = lf_alertWithTitle(ContentInviteOnlyTitle(), ContentInviteOnlyMessage());
    alert->addButton(IWasInvitedTitle(), [self, callbackUrl] { self->signInWithCallbackUrl(callbackUrl); });
    alert->addButton(RequestAccessTitle(), [self] { lf_enqueue(self->inviteOnlyNoInviteAlert()); });
    return alert;
}

AlertPtr KVQAccessPolicy::inviteOnlyNoInviteAlert() {
    const AlertPtr alert = lf_alertWithTitle({}, EmailNotOnListMessage());
    alert->addTextField({kFirstNameKey, FirstName(), {}});
    alert->addTextField({kLastNameKey, LastName(), {}});
    alert->addTextField({kEmailKey, EmailPlaceholder(), resemblesEmailAddress});
    alert->addCancelButton(CancelButtonTitle());
    alert->addButton(RequestAccessTitle(), {kFirstNameKey, kLastNameKey, kEmailKey},
                     [self = shared_from_this()](const Alert::Form &form) { self->requestInvite(form); });
    return alert;
}

void KVQAccessPolicy::requestInvite(const Alert::Form &form) {
    // Without a user or an event the flow ends like a failed request, so a waiting caller still
    // hears of the denial.
    if (!m_user || !m_event) {
        showConnectionErrorAlert();
        return;
    }
    // Measured from before the request, so the reply's own time counts: one after 0.3 s waits 0.7
    // s more, one after 2 s would give -1 s and is raised to 0.
    const Seconds earliestReply = Clock::uptime() + kMinimumRequestTime;
    // The overlay may be gone before the reply comes; the QPointer is then null and the dismissal
    // is skipped.
    const QPointer<ProgressOverlay> overlay = ProgressOverlay::showIn(getRootWindow(), false);
    m_user->httpClient()->requestInviteForEvent(
        m_event->oid, form.value(kFirstNameKey), form.value(kLastNameKey), form.value(kEmailKey),
        [=, self = shared_from_this()](InviteResult result) {
            callAfter(std::max<Seconds>(earliestReply - Clock::uptime(), 0s), Owner::forever(), [=] {
                if (overlay)
                    overlay->dismiss(false);
                self->showAlertForInviteResponse(result, form);
            });
        });
}

void KVQAccessPolicy::showAlertForInviteResponse(InviteResult result, const Alert::Form &form) {
    // Capturing the bare pointer is enough, as the lambda runs only within this call. The job from
    // denial() outlives it and holds its own shared pointer.
    const auto reply = [this](const QString &title, const QString &message) {
        lf_enqueueAlertWithTitle(title, message, CloseButtonTitle(), denial());
    };
    switch (result) {
    case InviteResult::InvitationRequested:
        return reply(ThankYou(), NotifiedEventOrganizer());
    case InviteResult::ConfirmationResent:
        return reply(ThankYou(), formatText(ResentYourInvitation(), form.value(kEmailKey)));
    case InviteResult::UserAlreadyConfirmed:
        return reply({}, UserAlreadyInAttendeeList());
    case InviteResult::Failed:
        return showConnectionErrorAlert();
    }
}

void KVQAccessPolicy::showConnectionErrorAlert() {
    lf_enqueueAlertWithTitle(ConnectionFailureError(), RequestCouldNotBeCompletedMessage(), CloseButtonTitle(),
                             denial());
}

void KVQAccessPolicy::signInWithCallbackUrl(const QString &callbackUrl) const {
    // A waiting caller is told false before the plain sign-in starts; the callback URL is used
    // only when no block is set.
    if (KVQAccessPolicyInvokeConfirmationBlock(m_confirmationBlock, false))
        KVQUserHttpClient::authenticateToLanternField();
    else
        KVQUserHttpClient::authenticateToLanternFieldWithCallbackUrl(callbackUrl);
}

Job KVQAccessPolicy::denial() {
    // The block is read when the job runs, not when it is made, so one set in between is the one
    // called.
    return [self = shared_from_this()] { KVQAccessPolicyInvokeConfirmationBlock(self->m_confirmationBlock, false); };
}

} // namespace qh
