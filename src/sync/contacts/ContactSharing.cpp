/*
 * Carries the outcome of a contact action from the code that ran it to the screens that show it.
 * post() flattens the outcome into a notification's user info and fromUserInfo() rebuilds it from
 * the same keys, so the two must change together. toastText() then picks the words from the action
 * and the error type.
 */
#include "sync/contacts/ContactSharing.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

const QString kActionKey = u"action"_s;
const QString kOidKey = u"oid"_s;
const QString kErrorTypeKey = u"kvq_error_type"_s;

struct Toasts {
    QString success;
    QString failure;
};

Toasts toastsForAction(ContactShareAction action) {
    switch (action) {
    case ContactShareAction::Share:
        return {Strings::ContactSharingContactAdded(), Strings::ContactShareCouldntShare()};
    case ContactShareAction::RequestSent:
        return {Strings::ContactSharingRequestSent(), Strings::ContactShareCouldntShare()};
    case ContactShareAction::UndoShare:
        // A successful undo has no text, so toastText() returns an empty string for it.
        return {{}, Strings::ContactShareCouldntUndo()};
    case ContactShareAction::Accept:
        return {Strings::ContactSharingAccepted(), Strings::ContactShareCouldntAccept()};
    case ContactShareAction::Ignore:
        return {Strings::ContactSharingIgnored(), Strings::ContactShareCouldntIgnore()};
    case ContactShareAction::Scan:
        return {Strings::ContactSharingContactScanned(), Strings::ContactShareCouldntScan()};
    case ContactShareAction::Delete:
        return {Strings::ContactSharingContactDeleted(), Strings::ContactShareCouldntDelete()};
    }
    // Reached when the integer that fromUserInfo() casts matches no enumerator; both texts are
    // then empty.
    return {};
}

} // namespace

ContactShareOutcome ContactShareOutcome::fromUserInfo(const Value::Object &userInfo) {
    ContactShareOutcome outcome{ContactShareAction(userInfo[kActionKey].toInteger()), userInfo[kOidKey].toText()};
    // The success flag decides whether there is an error, since post() writes 0 as the error type
    // of a success too.
    if (!userInfo[kContactShareSuccessKey].toBool())
        outcome.errorType = KVQErrorType(userInfo[kErrorTypeKey].toInteger());
    return outcome;
}

void ContactShareOutcome::post() const {
    notifications().post(kKVQContactShareAction, {{kActionKey, int(action)},
                                                  {kOidKey, contactOid},
                                                  {kContactShareSuccessKey, !errorType},
                                                  {kErrorTypeKey, errorType ? int(*errorType) : 0}});
}

QString ContactShareOutcome::toastText() const {
    // A lost connection is worded alike for every action, so it is tested before the action's own
    // failure text.
    if (errorType == KVQErrorType::CannotConnect)
        return formatText("%@. %@.", Strings::ConnectionFailureError(), Strings::PleaseTryAgainMessage());
    const Toasts toasts = toastsForAction(action);
    return errorType ? toasts.failure : toasts.success;
}

} // namespace qh
