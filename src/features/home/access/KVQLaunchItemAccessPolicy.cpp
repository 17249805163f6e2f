#include "features/home/access/KVQLaunchItemAccessPolicy.h"

#include "features/home/LaunchItems.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/content/LaunchItem.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/Format.h"
#include "platform/http/Reachability.h"
#include "sync/accounts/KVQUserHttpClient.h"

#include <QPointer>
#include <QUrl>

namespace qh {
namespace {

QString escaped(const MaybeText &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value.value_or(QString())));
}

/// Blocks the window until the job that it answers is run.
Job blockWindow() {
    return [overlay = QPointer(ProgressOverlay::showIn(getRootWindow(), false))] {
        if (overlay)
            overlay->dismiss(false);
    };
}

} // namespace

KVQLaunchItemAccessPolicy::KVQLaunchItemAccessPolicy(std::shared_ptr<LaunchItem> item, std::shared_ptr<User> user,
                                                     std::shared_ptr<Event> event)
    : KVQAccessPolicy(std::move(user), std::move(event)), m_item(std::move(item)) {}

bool KVQLaunchItemAccessPolicy::admitsTo(const std::shared_ptr<LaunchItem> &item) {
    const auto policy = std::make_shared<KVQLaunchItemAccessPolicy>(item, User::eventUser(), Event::selectedEvent());
    if (!policy->isItemRestricted())
        return true;
    policy->handleRestrictedAccess();
    return false;
}

bool KVQLaunchItemAccessPolicy::isItemRestricted() const {
    if (!m_item->isAuthRequired())
        return false;
    if (!user() || !user()->isAuthenticated())
        return true;
    return !user()->isAdmin() && !user()->isOrganizerForEvent(event()) && !user()->isAttendeeInEvent(event());
}

void KVQLaunchItemAccessPolicy::handleRestrictedAccess(ConfirmationBlock block) {
    setConfirmationBlock(std::move(block));
    if (!user() || !event())
        denial()();
    else if (!user()->isAuthenticated())
        showLogInAlert();
    else if (event()->inviteOnly.value_or(false))
        verifyAccount();
    else
        showJoinAttendeeListAlert();
}

std::shared_ptr<KVQLaunchItemAccessPolicy> KVQLaunchItemAccessPolicy::self() {
    return std::static_pointer_cast<KVQLaunchItemAccessPolicy>(shared_from_this());
}

QString KVQLaunchItemAccessPolicy::authCallbackUrl() const {
    return formatText("%@eventGuide/?eventOid=%@&%@=%@", appUrlScheme().value_or(u"kv://"_s), escaped(event()->oid),
                      kTouchedLaunchItemOidKey, escaped(m_item->oid));
}

void KVQLaunchItemAccessPolicy::showLogInAlert() {
    if (!Reachability::isOnline()) {
        showConnectionErrorAlert();
        return;
    }
    lf_enqueue(KVQLoginAlertView::loginAlertViewWithLogin(
        [self = self()] { self->signInWithCallbackUrl(self->authCallbackUrl()); }, denial()));
}

void KVQLaunchItemAccessPolicy::showJoinAttendeeListAlert() {
    using namespace QuillhavenStrings;
    const AlertPtr alert =
        lf_alertWithTitle(JoinTheAttendeeList(), AttendeesAccessContactAndRestrictedContentMessage());
    alert->addCancelButton(NoThankYouButtonTitle(), denial());
    alert->addButton(JoinAttendeeListButtonTitle(), [self = self()] { self->joinAttendeeList(); });
    lf_enqueue(alert);
}

void KVQLaunchItemAccessPolicy::joinAttendeeList() {
    user()->httpClient()->associateUserToEvent(event()->oid,
                                               [self = self(), unblock = blockWindow()](bool, const MaybeError &error) {
                                                   unblock();
                                                   if (error)
                                                       self->showConnectionErrorAlert();
                                                   else
                                                       self->verifyAccount(); // It also tells why one was refused.
                                               });
}

void KVQLaunchItemAccessPolicy::verifyAccount() {
    user()->httpClient()->fetchAndPersistUserInfo([self = self(), unblock = blockWindow()](bool success) {
        unblock();
        if (success)
            self->respondToVerifiedAccount();
        else
            self->showConnectionErrorAlert();
    });
}

void KVQLaunchItemAccessPolicy::respondToVerifiedAccount() {
    if (!isItemRestricted()) {
        if (!KVQAccessPolicyInvokeConfirmationBlock(confirmationBlock(), true))
            openLaunchItem(*m_item);
    } else if (user()->isBlockedFromEvent(event())) {
        lf_enqueue(KVQBlockedUserAlertView::blockedUserAlert(denial()));
    } else {
        lf_enqueue(inviteOnlyAlertWithAuthCallbackUrl(authCallbackUrl()));
    }
}

} // namespace qh
