/*
 * Builds the cards of people and decides which buttons stand under them. The contact and attendee
 * constructors set the flags from the attendee database of the selected event. footerButtons
 * combines those flags with the event that is selected when it is called, so its answer can change
 * during the item's life.
 */
#include "cards/items/KVQPersonCardItem.h"

#include "cards/cells/KVQCardPersonViewCell.h"
#include "cards/items/CardCellFactory.h"
#include "database/DatabaseContexts.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/people/Person.h"
#include "model/users/User.h"

namespace qh {

KVQPersonCardItem::KVQPersonCardItem(const std::shared_ptr<Person> &person)
    : KVQCardItem(person), displayName(person->displayableName()), titleAndCompany(person->titleAndCompanyString()),
      isBookmarkable(true) {}

// Takes an avatar address in place of a main picture, and leaves isBookmarkable false.
KVQPersonCardItem::KVQPersonCardItem(const std::shared_ptr<KVQHasPublicAttributes> &profile)
    : displayName(profile->displayableName()), jobTitle(profile->jobTitle), company(profile->organizationName) {
    persistentObject = profile;
    const auto avatar = urlWithScaledAssetUrlString(profile->avatarUrl);
    // The test looks at the profile's own text, while the scaled address is the one stored.
    if (avatar && profile->avatarUrl->startsWith(u"http"))
        avatarUrl = avatar->absoluteString();
}

KVQCardViewCell *KVQPersonCardItem::cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<KVQCardPersonViewCell>(table, delegate, *this);
}

CardButtonTypes KVQPersonCardItem::footerButtons() const {
    const Event::Ptr event = Event::selectedEvent();
    const auto *profile = dynamic_cast<const KVQHasPublicAttributes *>(persistentObject.get());
    // Without an event or a public profile this is false, which rules out messaging and contact.
    // The user's own card loses both buttons the same way.
    const bool isSomebodyElse = event && profile && !profile->isEqualToUser(event->user().get());

    CardButtonTypes buttons{CardButtonType::Notes};
    if (isSomebodyElse && isMessagable && event->isAttendeeMessagingEnabled())
        buttons.append(CardButtonType::Messaging);
    if (isBookmarkable)
        buttons.append(CardButtonType::Bookmark);
    if (isSomebodyElse && isContactable)
        buttons.append(CardButtonType::Contact);
    return buttons;
}

KVQContactCardItem::KVQContactCardItem(const std::shared_ptr<Contact> &contact) : KVQPersonCardItem(contact) {
    const Attendee::Ptr attendee = contact->attendeeInDatabaseQueue(currentAttendeeDatabaseQueue());
    // The attendee's own flag decides when there is a record; without one, only a local contact
    // counts as confirmed.
    isConfirmed = attendee ? attendee->isConfirmed.value_or(false) : contact->isLocalContact();
    isMessagable = !contact->isLocalContact();
    if (contact->isLocalContact())
        cellHeaderTitle = QuillhavenStrings::ContactWasAddedViaQRScan();
}

// With a messagingId and no contact, both flags are set. A contact that is not local leaves
// messaging only, and a local contact or a missing messagingId clears both.
KVQAttendeeCardItem::KVQAttendeeCardItem(const std::shared_ptr<Attendee> &attendee) : KVQPersonCardItem(attendee) {
    const Contact::Ptr contact = Contact::findInDatabaseQueue(currentAttendeeDatabaseQueue(), attendee->contactId);
    const bool isReachable = lf_hasText(attendee->messagingId);
    isConfirmed = attendee->isConfirmed.value_or(false);
    isMessagable = isReachable && !(contact && contact->isLocalContact());
    isContactable = isReachable && !contact;
}

} // namespace qh
