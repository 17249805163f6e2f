#include "events/services/KVQConfirmedAttendeeHelper.h"

#include "foundation/KVQOneTimeAction.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"

namespace qh {

void KVQConfirmedAttendeeHelper::displayUnconfirmedAttendeeAlert() {
    const MaybeText eventOid = Event::selectedEventOid();
    if (!eventOid)
        return;

    QString key = kOneTimeActionUnconfirmedAttendeeKey;
    if (const UserPtr user = User::eventUser(); user && user->isAuthenticated())
        key += u'.' + user->ident().value_or(QString());

    if (KVQOneTimeAction::testAndSetKey(key, *eventOid)) {
        port<AlertPresenter>().showAlert(QuillhavenStrings::ConfirmedAttendeeSomeNotYetActive(),
                                         QuillhavenStrings::ConfirmedAttendeeStillSendMessagesAndContactRequests());
    }
}

QString KVQConfirmedAttendeeHelper::unconfirmedAttendeeStatusText() {
    return QuillhavenStrings::ConfirmedAttendeeAttendeeNotYetActive();
}

} // namespace qh
