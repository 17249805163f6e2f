#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/scrolling/Delegate.h"
#include "platform/AddressBook.h"

namespace qh {

class Button;
class KVQUnknownPersonViewController;

/// Told what became of the person that a card offered.
class KVQUnknownPersonViewControllerDelegate : public Delegate {
public:
    /// The user asked to add the person; the flag says whether the address book took them.
    virtual void unknownPersonViewControllerDidResolveToPerson(KVQUnknownPersonViewController &, bool) {}
};

/// The card of a person who is not in the address book yet, from which the user may add them.
class KVQUnknownPersonViewController : public ViewController {
public:
    KVQUnknownPersonViewController(AddressCard person, AddressBook book);

    const AddressCard &displayedPerson() const { return m_person; }
    /// Offers a button that adds the person to the address book.
    void setAllowsAddingToAddressBook(bool allows) { m_allowsAdding = allows; }
    /// Lets a tap on a phone number, an e-mail or a web address open it.
    void setAllowsActions(bool allows) { m_allowsActions = allows; }
    void setUnknownPersonViewDelegate(KVQUnknownPersonViewControllerDelegate *delegate) { m_delegate = delegate; }

protected:
    QWidget *loadView() override;

private:
    QWidget *valueRow(const QString &label, const QString &value, std::optional<QString> url);
    void addToAddressBook();

    const AddressCard m_person;
    const AddressBook m_book;
    bool m_allowsAdding = false;
    bool m_allowsActions = false;
    DelegateRef<KVQUnknownPersonViewControllerDelegate> m_delegate;
    QPointer<Button> m_addButton;
};

} // namespace qh
