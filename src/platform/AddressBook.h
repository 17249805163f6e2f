#pragma once

#include "platform/Error.h"
#include "platform/Text.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

namespace qh {

/// Whether the user lets the app use the address book. "Restricted" is a book that cannot be written at all.
enum class AddressBookAccess { NotDetermined, Granted, Denied, Restricted };

/// Port: asks the user, once, whether the app may use the address book. The default asks nobody and refuses.
struct AddressBookPermissionPrompt {
    virtual ~AddressBookPermissionPrompt() = default;
    /// `answer` runs on the main thread.
    virtual void askForAccess(std::function<void(bool granted)> answer) { answer(false); }
};

/// One person of the address book. What is empty is not stored.
struct AddressCard {
    struct Labelled {
        QString label, value;
    };
    struct PostalAddress {
        QString street, city, state, zipcode, country;
        bool operator==(const PostalAddress &) const = default;
    };

    QString firstName, lastName, suffix, jobTitle, organization;
    QList<Labelled> urls, phones, emails;
    PostalAddress workAddress;
    /// A JPEG.
    QByteArray picture;
    QStringList groups;

    QByteArray toVCard() const;
};

/// The user's contacts, as a folder of vCards. A group is a category that its members carry.
class AddressBook {
public:
    /// The one in the documents folder.
    AddressBook();

    const QString &folder() const { return m_folder; }

    /// What the user has answered; a folder that cannot be made or written is restricted, whatever the answer.
    static AddressBookAccess authorizationStatus();
    /// Asks the user when nobody has yet, and remembers the answer. `completion` runs on the main thread, with whether
    /// the book may be used.
    static void requestAccess(std::function<void(bool granted)> completion);

    MaybeError add(const AddressCard &card) const;
    /// The first e-mail address of each member that has one.
    QStringList firstEmailsInGroup(const QString &group) const;

private:
    QString m_folder;
};

} // namespace qh
