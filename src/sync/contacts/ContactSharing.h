#pragma once

#include "foundation/Errors.h"
#include "model/people/Contact.h"

// What the screens hear of the contact exchange.

namespace qh {

/// Posted when an action has ended; read it with `ContactShareOutcome::fromUserInfo`.
inline const QString kKVQContactShareAction = u"KVQContactShareAction"_s;
/// Posted from any thread when the lists have been fetched and stored, and before that for each list that failed.
inline const QString kKVQContactShareSync = u"KVQContactShareSync"_s;
inline const QString kContactShareSuccessKey = u"success"_s;
/// Boxed contacts under "received" and "shared". The notice of one failed list has none.
inline const QString kContactShareResultsKey = u"results"_s;

enum class ContactShareAction { Share, RequestSent, UndoShare, Accept, Ignore, Scan, Delete };

/// How one action on a contact ended.
struct ContactShareOutcome {
    ContactShareAction action = ContactShareAction::Share;
    QString contactOid;
    /// Absent on success.
    std::optional<KVQErrorType> errorType{};

    static ContactShareOutcome fromUserInfo(const Value::Object &userInfo);
    void post() const;

    /// What a screen's toast says about it; empty when there is nothing to say.
    QString toastText() const;
};

/// The user's two lists on the service.
struct ContactLists {
    Contact::List received;
    Contact::List shared;
    /// Whether a share in the list could not be read: the contacts that the list leaves out may be among it.
    bool isReceivedPartial = false;
    bool isSharedPartial = false;
};

} // namespace qh
