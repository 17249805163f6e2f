#pragma once

#include "platform/Error.h"
#include "platform/Text.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace qh {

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
    MaybeError add(const AddressCard &card) const;
    /// The first e-mail address of each member that has one.
    QStringList firstEmailsInGroup(const QString &group) const;

private:
    QString m_folder;
};

} // namespace qh
