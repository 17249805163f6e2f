/*
 * Reads one record from the local databases and lays it out as a list of rows for the card table.
 * `loadData` is the entry point and can run repeatedly: it fetches the record through
 * `readRecord`, resets the rows, and adds the record's own card followed by the sections that have
 * content. The record's class, found by dynamic casts, decides the card, the description and the
 * headings. A missing or restricted record leaves `m_dataObject` null, which results in no rows.
 */
#include "features/card_pages/KVQDetailModel.h"

#include "cards/items/KVQPersonCardItem.h"
#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQEntityMetadata.h"
#include "detail/sections/contact/LFDetailSocialConnectionsSectionViewModel.h"
#include "features/card_pages/DetailCards.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/content/Page.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/people/Organization.h"
#include "model/people/Person.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "model/users/User.h"

namespace qh {
namespace {

/// Null for a record that has no card.
KVQCardItemPtr detailCardItem(const EntityPtr &record) {
    // The first cast that succeeds decides the card. A null record fails every cast and falls
    // through to the null at the end, so `loadData` can call this without a check.
    if (const auto session = std::dynamic_pointer_cast<Activity>(record))
        return std::make_shared<KVQCardScheduleItem>(session);
    if (const auto entry = std::dynamic_pointer_cast<ScheduleItem>(record))
        return std::make_shared<KVQCardCustomScheduleItem>(entry);
    if (const auto person = std::dynamic_pointer_cast<Person>(record))
        return std::make_shared<KVQPersonCardItem>(person);
    if (const auto contact = std::dynamic_pointer_cast<Contact>(record))
        return std::make_shared<KVQContactCardItem>(contact);
    if (const auto attendee = std::dynamic_pointer_cast<Attendee>(record))
        return std::make_shared<KVQAttendeeCardItem>(attendee);
    if (const auto organization = std::dynamic_pointer_cast<Organization>(record))
        return std::make_shared<KVQOrganizationCardItem>(organization);
    if (const auto place = std::dynamic_pointer_cast<Location>(record))
        return std::make_shared<KVQLocationCardItem>(place);
    if (const auto page = std::dynamic_pointer_cast<Page>(record))
        return KVQPageCardItem::detailCardItemWithPage(page);
    return nullptr;
}

/// As HTML. A page has none beyond its own card.
MaybeText descriptionOf(const LFEntity &record) {
    // The order matters for a record that fits several tests: an organization answers with
    // `orgDescription` and does not reach the more general interfaces below.
    if (const auto *organization = dynamic_cast<const Organization *>(&record))
        return organization->orgDescription;
    if (const auto *profile = dynamic_cast<const KVQHasPublicAttributes *>(&record))
        return profile->bio;
    // A note is plain text, unlike the other sources. It is escaped before the line breaks go in,
    // since the other order would escape the tags too: "a<b", a new line and "c" become
    // "a&lt;b<br>c".
    if (const auto *entry = dynamic_cast<const ScheduleItem *>(&record))
        return lf_stringByEscapingHtml(entry->note.value_or(QString())).replace(u'\n', u"<br>"_s);
    const auto *described = dynamic_cast<const LFEntityHTMLDescribable *>(&record);
    return described && !dynamic_cast<const Page *>(&record) ? described->htmlDescription() : std::nullopt;
}

// Decides whether `loadData` heads the description as a bio or as a plain description.
bool isSomebody(const LFEntity &record) {
    return dynamic_cast<const Person *>(&record) || dynamic_cast<const KVQHasPublicAttributes *>(&record);
}

} // namespace

// A displayable record without a name gives an empty text and does not fall back to its "name"
// value; that value serves just the records that are not `KVQDisplayable`.
QString KVQDetailModel::displayName() const {
    if (const auto *named = dynamic_cast<const KVQDisplayable *>(m_dataObject.get()))
        return named->displayableName().value_or(QString());
    return m_dataObject ? m_dataObject->valueForKey(u"name"_s).asText().value_or(QString()) : QString();
}

void KVQDetailModel::loadData() {
    didStartLoad();
    readRecord();
    // The rows start over before anything is added, so a repeated load does not stack a second set
    // of cards on the first.
    reset();

    if (const KVQCardItemPtr card = detailCardItem(m_dataObject)) {
        // The card's own header becomes a small note above it. `addCard` is not used here because
        // it would put a title there, even for a card without a header.
        if (card->cellHeaderTitle)
            addObject(std::make_shared<CardHeadingItem>(*card->cellHeaderTitle, CardHeadingItem::Kind::Note));
        addObject(card);
    }
    if (m_dataObject) {
        if (const MaybeText html = descriptionOf(*m_dataObject); lf_hasVisibleText(html)) {
            addCard(std::make_shared<KVQPageCardItem>(html),
                    isSomebody(*m_dataObject) ? QuillhavenStrings::BioTitle() : QuillhavenStrings::DescriptionTitle());
        }
        addCard(LinksCardItem::withDocumentsOf(*m_dataObject), QuillhavenStrings::DocumentsTitle());
        // A cast to an interface that the record may or may not have; kinds without contact
        // details give null and skip the card.
        if (const auto *contactable = dynamic_cast<const KVQContactable *>(m_dataObject.get()))
            addCard(LinksCardItem::withContactDetails(*contactable), QuillhavenStrings::DetailsContactInfoTitle());
        const Event::Ptr event = Event::selectedEvent();
        const UserPtr user = event ? event->user() : nullptr;
        // The card needs three things: a selected event, a user who is signed in to it, and a
        // contact oid for this record. If one is absent, the value is empty and the section is
        // left out.
        if (const MaybeText contactOid =
                user && user->isAuthenticated()
                    ? LFDetailSocialConnectionsSectionViewModel::contactOidOf(*m_dataObject, user.get())
                    : std::nullopt)
            addCard(std::make_shared<SocialConnectionsCardItem>(*contactOid),
                    QuillhavenStrings::SocialConnectionsTitle());
    }
    didFinishLoad();
}

// Contacts and attendees live in the attendee database, the rest in the event database. The access
// check belongs to the last branch alone, so for the three tables named above it
// `m_isAccessRestricted` keeps its initial false.
void KVQDetailModel::readRecord() {
    if (m_tableName == Contact::tableName()) {
        m_dataObject = Contact::findInDatabaseQueue(currentAttendeeDatabaseQueue(), m_oid);
    } else if (m_tableName == Attendee::tableName()) {
        m_dataObject = Attendee::findInDatabaseQueue(currentAttendeeDatabaseQueue(), m_oid);
    } else if (m_tableName == ScheduleItem::tableName()) {
        m_dataObject = ScheduleItem::findInDatabaseQueue(currentEventDatabaseQueue(), m_oid);
    } else {
        m_dataObject = currentEventDatabaseQueue().inDatabase([this](KVQDatabase &db) -> EntityPtr {
            const EntityPtr record = KVQEntityMetadata::entityWithTableName(m_tableName, m_oid, db);
            // Set anew on each read, so a changed permission shows at the next load. A record that
            // does not exist counts as missing, not as restricted, and the page uses this to
            // choose its cover.
            m_isAccessRestricted = record && !KVQGroupAccessHelper::hasAccessToTableName(m_tableName, m_oid, db);
            if (!record || m_isAccessRestricted)
                return nullptr;
            // A person's organization is loaded here, while the database is at hand; the record
            // leaves this block with the relation already filled.
            if (dynamic_cast<const Person *>(record.get()))
                record->loadRelatedItems({u"organization"_s}, db);
            return record;
        });
    }
}

// Builders answer null when they have nothing to show. Returning before the heading is added keeps
// a title from standing over an empty place.
void KVQDetailModel::addCard(const KVQCardItemPtr &card, const QString &heading) {
    if (!card)
        return;
    addObject(std::make_shared<CardHeadingItem>(heading, CardHeadingItem::Kind::Title));
    addObject(card);
}

} // namespace qh
