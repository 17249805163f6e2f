#pragma once

#include "platform/AddressBook.h"

namespace qh {

struct KVQContactable;
class ViewController;

/// Copies a record's contact details into the address book, in a group named after the selected event.
class KVQAddressBookWriter {
public:
    explicit KVQAddressBookWriter(const KVQContactable &entity);

    bool writeToAddressBook(const AddressBook &book) const;
    /// Shows the record as a card of its own on the controller's stack, from which the user may add it to the book.
    /// Writes nothing itself; without a book it shows nothing.
    void writeToAddressBook(const AddressBook *book, ViewController &controller) const;
    /// Whether the first e-mail address of a member of the group is exactly the record's.
    bool isDuplicatedInAddressBook(const AddressBook &book) const;
    static void showAccessError();

private:
    AddressCard m_card;
    MaybeText m_email;
};

} // namespace qh
