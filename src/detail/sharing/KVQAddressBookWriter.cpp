/*
 * Turns a contactable record into an address card and brings it to the address book, either
 * directly or through a card screen that lets the user decide. The constructor does all the
 * conversion, so later calls work on a snapshot and do not see changes to the record. The
 * duplicate check searches the same group that the card is filed under, which ties both to the
 * event selected at construction.
 */
#include "detail/sharing/KVQAddressBookWriter.h"

#include "detail/sharing/KVQUnknownPersonViewController.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"
#include "model/event/Event.h"
#include "model/people/KVQContactable.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/screens/BarButtons.h"
#include "theme/images/KVQImageCache.h"

#include <QBuffer>

namespace qh {
namespace {

QString visibleText(const MaybeText &text) {
    return lf_isStringWithAnyVisibleText(text) ? *text : QString();
}

// Keeps the given order and drops entries without visible text, so a label never appears without a
// value. Labels may repeat, as two websites do.
QList<AddressCard::Labelled> labelled(std::initializer_list<std::pair<const char *, MaybeText>> entries) {
    QList<AddressCard::Labelled> values;
    for (const auto &[label, value] : entries) {
        if (lf_isStringWithAnyVisibleText(value))
            values.append({label, *value});
    }
    return values;
}

// The second address line is added only below a first one: "1 Mill Lane" and "Floor 2" become one
// street text of two lines.
AddressCard::PostalAddress postalAddress(const KVQContactable &entity) {
    QString street = visibleText(entity.address);
    if (!street.isEmpty() && lf_isStringWithAnyVisibleText(entity.address2))
        street += u'\n' + *entity.address2;
    return {street, visibleText(entity.city), visibleText(entity.state), visibleText(entity.zipcode),
            visibleText(entity.country)};
}

/// Only a picture that has been shown already; nothing is downloaded.
QByteArray cachedJpeg(const MaybeText &url) {
    // If no picture is in memory, nothing is written and the result is empty, which the card
    // screen takes as having no picture.
    QBuffer jpeg;
    if (const Image avatar = KVQImageCache::shared().imageInMemory(url))
        avatar.toImage().save(&jpeg, "JPEG", 100);
    return jpeg.data();
}

} // namespace

// The card is filled in the body because m_email is declared after m_card: an initializer for the
// card would run first and read the e-mail before it exists.
KVQAddressBookWriter::KVQAddressBookWriter(const KVQContactable &entity) : m_email(entity.contactEmail()) {
    const auto event = Event::selectedEvent();
    m_card = {
        .firstName = visibleText(entity.firstName),
        .lastName = visibleText(entity.lastName),
        .suffix = entity.suffix.value_or(QString()),
        .jobTitle = visibleText(entity.jobTitle),
        .organization = visibleText(entity.organizationName),
        .urls = labelled({{"website", entity.website},
                          {"website", entity.website2},
                          {"twitter", entity.twitterUrl},
                          {"facebook", entity.facebookUrl},
                          {"linkedin", entity.linkedinUrl}}),
        .phones = labelled({{"work", entity.phoneWork}, {"cell", entity.phoneMobile}, {"other", entity.phoneOther}}),
        .emails = labelled({{"email", m_email}, {"email", entity.contactEmail2()}}),
        .workAddress = postalAddress(entity),
        .picture = cachedJpeg(entity.contactAvatarUrl()),
        .groups = {event ? event->name.value_or(QString()) : QString()},
    };
}

// The book's add returns something that tests true on failure, hence the negation: true here means
// the card was added.
bool KVQAddressBookWriter::writeToAddressBook(const AddressBook &book) const {
    return !book.add(m_card);
}

void KVQAddressBookWriter::writeToAddressBook(const AddressBook *book, ViewController &controller) const {
    NavigationController *stack = controller.navigationController();
    if (!book || !stack)
        return;
    // The screen takes the card and the book by value, so it does not depend on this writer
    // staying alive. The flags are read once, while its view is built, and therefore are set
    // before the push.
    auto card = std::make_shared<KVQUnknownPersonViewController>(m_card, *book);
    card->setAllowsAddingToAddressBook(true);
    card->setAllowsActions(true);
    // Gives null when the controller does not implement the delegate interface.
    card->setUnknownPersonViewDelegate(dynamic_cast<KVQUnknownPersonViewControllerDelegate *>(&controller));
    card->navigationItem().setLeftBarButtonItem(KVQBackBarButtonItem::backButtonItemWithTarget(
        card.get(), [] { KVQNavigator::sharedInstance().popViewController(true); }));
    stack->pushViewController(card, true);
}

bool KVQAddressBookWriter::isDuplicatedInAddressBook(const AddressBook &book) const {
    // A record without an e-mail is never a duplicate. The constructor puts exactly one group in
    // the card, which makes first() valid even when no event is selected.
    return m_email && book.firstEmailsInGroup(m_card.groups.first()).contains(*m_email);
}

void KVQAddressBookWriter::showAccessError() {
    KVQPopup(QuillhavenStrings::AddressBookWriterCantAccessContacts(),
             QuillhavenStrings::AddressBookWriterUpdateAccessInstructions());
}

} // namespace qh
