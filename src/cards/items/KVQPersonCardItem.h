#pragma once

#include "cards/controls/KVQCardViewButton.h"
#include "cards/items/KVQCardItem.h"

namespace qh {

class Attendee;
class Contact;
class KVQHasPublicAttributes;
class Person;

/// A speaker, or another person whom the organiser lists.
class KVQPersonCardItem : public KVQCardItem {
public:
    explicit KVQPersonCardItem(const std::shared_ptr<Person> &person);
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    /// What the selected event's user may do with this person.
    CardButtonTypes footerButtons() const;

    MaybeText displayName, titleAndCompany, jobTitle, company;
    MaybeText avatarUrl;
    bool isMessagable = false;
    bool isContactable = false;
    bool isBookmarkable = false;
    /// False for somebody who has not joined the event yet.
    bool isConfirmed = true;

protected:
    explicit KVQPersonCardItem(const std::shared_ptr<KVQHasPublicAttributes> &profile);
};

/// Somebody with whom the user exchanged details, or whose badge the user scanned.
class KVQContactCardItem : public KVQPersonCardItem {
public:
    explicit KVQContactCardItem(const std::shared_ptr<Contact> &contact);
};

class KVQAttendeeCardItem : public KVQPersonCardItem {
public:
    explicit KVQAttendeeCardItem(const std::shared_ptr<Attendee> &attendee);
};

} // namespace qh
