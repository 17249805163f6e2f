/*
 * Takes attendees and contacts from the JSON they arrive in to the attendees database and back,
 * checking what is kept, replaced or ignored on the way. The tests mostly use one helper that
 * builds a record from JSON and saves it, then ask the record or query the table. Contacts and
 * attendees meet where a contact's details are copied to the attendee linked to it, which can
 * happen in the table or on a record in memory, with the same outcome. Scanned cards, stores
 * chosen by class and custom fields are checked as well.
 */
#include "foundation/Json.h"
#include "model/LFEntityStore.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/people/KVQCustomFieldsCollection.h"
#include "model/places/KVQBeaconTriggerEncounters.h"
#include "support/database/Oids.h"
#include "support/foundation/FeatureFlags.h"
#include "support/model/TestEvent.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using test::execute;

struct PublicProfile : testing::Test, test::TestEvent {
    // Saves to the attendees database, not the event's main one. A failed save fails the test but
    // still returns the record, so later checks go on.
    template <class Record>
    Record::Ptr store(const char *json) {
        const auto record = Record::lf_createWithJSONObject(jsonObject(json));
        EXPECT_TRUE(record->saveInDatabaseQueue(attendees));
        return record;
    }
};

TEST_F(PublicProfile, AProfileReplacesTheOneBeforeUnlessItIsEmpty) {
    Contact contact;
    contact.updateWithPublicAttributes(jsonObject(R"({"bio": "Hi", "address": {"city": "Oslo", "zipcode": 150}})"));
    // An empty object carries no profile, so it must leave the earlier values standing.
    contact.updateWithPublicAttributes(Value::Object());
    EXPECT_EQ(contact.bio, "Hi");
    EXPECT_EQ(contact.city, "Oslo");
    // The zipcode came as a number, which isn't taken for text.
    EXPECT_EQ(contact.zipcode, "");

    contact.updateWithPublicAttributes(jsonObject(R"({"first_name": "Ada", "email": "a@x", "display_email": "b@x"})"));
    // Any profile with content replaces the whole of the old one: what it leaves out is cleared,
    // the bio to absent and the parts of the address to empty text.
    EXPECT_EQ(contact.bio, std::nullopt);
    EXPECT_EQ(contact.city, "");
    EXPECT_EQ(contact.accountEmail, "a@x");
    // The two addresses are kept apart, and the display address is the one shown for contact.
    EXPECT_EQ(contact.contactEmail(), "b@x");
}

TEST_F(PublicProfile, FeatureFlagsDecideOnSuffixFillInsAndCustomFields) {
    // The title is given both inside and outside the profile, the organization only outside. That
    // shows the fill-in at work: with the flag on, "Outer" supplies the organization, but never
    // replaces the title "Poet".
    const char *entry = R"({"oid": "a", "organization_name": "Outer", "job_title": "Outer", "profile": {
        "first_name": "Ada", "last_name": "Byron", "suffix": "PhD", "job_title": "Poet",
        "custom_fields": {"sections": []}}})";
    for (const bool isOn : {false, true}) {
        for (const char *flag : {"Profile Suffix", "Attendee List Flag", "Custom Attendee Fields"})
            test::setFeatureFlag(flag, isOn);
        // Both rounds store the same oid, so the second replaces the first and the query below
        // finds one row.
        const auto attendee = store<Attendee>(entry);
        EXPECT_EQ(attendee->fullName(), isOn ? "Ada Byron, PhD" : "Ada Byron");
        EXPECT_EQ(attendee->titleAndCompanyString(), isOn ? "Poet, Outer" : "Poet");
        // With the flag off the column is null, which coalesce turns into a text that can be
        // compared.
        EXPECT_EQ(test::column(attendees, "select coalesce(custom_fields, 'null') from attendees"),
                  QStringList{isOn ? R"({"sections":[]})" : "null"});
    }
}

TEST_F(PublicProfile, OnlyANewerGenerationUpdatesOrRemovesAnAttendee) {
    const auto attendee = store<Attendee>(R"({"oid": "a", "ident": "i", "generation": 3, "sort_key": "old"})");
    // An equal generation, 3 against 3, is not newer, so the update is refused and the record
    // stays as it was.
    EXPECT_FALSE(Attendee::tryUpdateAttendee(*attendee, jsonObject(R"({"oid": "a", "generation": 3})")));
    EXPECT_EQ(attendee->sortKey, "old");
    EXPECT_TRUE(Attendee::findByIdent(attendees, "i"));

    // The generation may come as text: "4" counts as 4 and beats 3. This call takes no database,
    // so the removal reaches the table only through updateDatabase on the next line.
    EXPECT_TRUE(Attendee::tryUpdateAttendee(*attendee, jsonObject(R"({"oid":"a", "generation":"4", "removed":true})")));
    EXPECT_TRUE(attendees.inDatabase([&](KVQDatabase &db) { return attendee->updateDatabase(db); }));
    EXPECT_FALSE(Attendee::findByIdent(attendees, "i"));
}

TEST_F(PublicProfile, AttendeesComeInTheOrderAskedForAndSortAsTheEventSays) {
    execute(attendees, "insert into attendees (oid) values ('a'), ('b')");
    // The result follows the order of the oids asked for, not that of the table, and an unknown
    // oid is skipped without leaving a gap.
    EXPECT_EQ(test::oids(Attendee::attendesWithOids({"b", "missing", "a"})), (QStringList{"b", "a"}));

    KVQSettingsHelper::setValue("company", "attendeeOrder");
    EXPECT_EQ(Attendee::currentSortType(), AttendeeSortType::Company);
    // The setting is matched by exact case; an unknown value falls back to sorting by first name.
    KVQSettingsHelper::setValue("COMPANY", "attendeeOrder");
    EXPECT_EQ(Attendee::currentSortType(), AttendeeSortType::FirstName);
}

TEST_F(PublicProfile, AContactsDetailsReachOnlyTheAttendeeItStandsFor) {
    // The quote in the oid would end an SQL string early if it were pasted into a statement, so
    // this link works only while oids are bound or escaped.
    const auto linked =
        store<Attendee>(R"({"oid": "a", "contact_id": "c'1", "profile": {"first_name": "Ada", "bio": "x"}})");
    store<Attendee>(R"({"oid": "b", "profile": {"first_name": "Bob"}})");
    const auto contact = store<Contact>(R"({"oid": "c'1", "public_attributes": {
        "first_name": "Other", "display_email": "ada@x", "phone_work": "12"}})");

    // The second attendee has no contact_id. A contact with an empty oid must not match it: the
    // update reports success but changes nobody.
    Contact withoutOid = *contact;
    withoutOid.oid = "";
    EXPECT_TRUE(Attendee::updateWithContact(withoutOid, attendees));
    EXPECT_FALSE(withoutOid.attendeeInDatabaseQueue(attendees));
    EXPECT_TRUE(Attendee::updateWithContact(*contact, attendees));
    // The first name stays the attendee's own, while email and phone come from the contact. The
    // bio "x" is cleared because the contact has none, so absent details are copied too.
    EXPECT_EQ(test::column(attendees, "select printf('%s|%s|%s|%s', first_name, account_email, phone_work, bio) "
                                      "from attendees order by oid"),
              (QStringList{"Ada|ada@x|12|", "Bob|||"}));

    // Merging in memory and updating the table are two ways to the same result; a field added to
    // one has to be added to the other, or this comparison fails.
    linked->mergeContact(*contact);
    EXPECT_EQ(linked->fieldValues(), contact->attendeeInDatabaseQueue(attendees)->fieldValues());
}

TEST_F(PublicProfile, AContactOfUnknownStatusIsPending) {
    const auto accepted = store<Contact>(R"({"oid": "a", "status": "accepted", "is_public": "1"})");
    const auto unknown = store<Contact>(R"({"oid": "b", "status": "Accepted"})");
    store<Contact>(R"({"oid": "c"})");
    // The capital in "Accepted" makes it an unknown status, and the third contact has none; both
    // count as pending.
    EXPECT_EQ(Contact::numberOfPendingInDatabaseQueue(attendees), 2);
    EXPECT_EQ(test::oids(Contact::acceptedContactsInDatabaseQueue(attendees)), QStringList{"a"});
    // The text "1" is read as true, and a contact that says nothing about being public is private.
    EXPECT_FALSE(accepted->isPrivate());
    EXPECT_TRUE(unknown->isPrivate());

    // The accepted contact can be exported only once the user is signed in; for the other, signing
    // in isn't enough.
    EXPECT_FALSE(accepted->canExport());
    signIn();
    EXPECT_TRUE(accepted->canExport());
    EXPECT_FALSE(unknown->canExport());

    // Sharing an oid doesn't make two contacts equal when their other fields differ.
    unknown->oid = accepted->oid;
    EXPECT_FALSE(accepted->isEqual(*unknown));
}

TEST_F(PublicProfile, AScannedCardBecomesALocalContactAndIsRecognisedAgain) {
    EXPECT_FALSE(Contact::fromMeCard("https://example.org"));

    const QString card = "MECARD:N:Doe,John;ADR:, ,1 Main St, Oslo;TEL:12;EMAIL:j@x;ORG:Acme;;";
    const auto contact = Contact::fromMeCard(card);
    EXPECT_EQ(contact->displayName(), "John Doe");
    // The address is split at its commas and blank parts are dropped, but the rest aren't trimmed:
    // " Oslo" keeps its leading blank, hence the two spaces after the comma. The name comes as
    // last, first and is turned round.
    EXPECT_EQ(contact->address, "1 Main St,  Oslo");
    EXPECT_EQ(contact->phoneOther, "12");
    // Nobody is signed in here: a contact made from a card can be exported without that, unlike
    // one from the server.
    EXPECT_TRUE(contact->canExport());
    EXPECT_FALSE(contact->isMemberOfContactsList(ContactsListType::Shared));
    ASSERT_TRUE(contact->saveInDatabaseQueue(attendees));
    ASSERT_TRUE(Contact::fromMeCard("MECARD:N:Cher;;")->saveInDatabaseQueue(attendees));

    EXPECT_EQ(Contact::fromMeCard(card)->duplicateContactForNewMeCard()->oid, contact->oid);
    // A duplicate needs the same name and the same email. The first two differ in one of them; the
    // third matches a saved contact by name, but has no email to compare.
    for (const char *other : {"MECARD:N:Doe,John;EMAIL:k@x;;", "MECARD:N:Doe,Jane;EMAIL:j@x;;", "MECARD:N:Cher;;"})
        EXPECT_FALSE(Contact::fromMeCard(other)->duplicateContactForNewMeCard()) << other;
}

TEST_F(PublicProfile, AStoreFindsRecordsOfItsClassOnly) {
    store<Attendee>(R"({"oid": "a"})");
    // The stores share one database, so the checks below tell whether each looks only at its own
    // class: the oid "a" belongs to an attendee and isn't found as a contact.
    const auto storeFor = [&](const EntityClass &type) {
        return LFEntityStoreFactory::entityStoreForEntity(type, attendees);
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<LFAttendeeStore>(storeFor(Attendee::entityClass()))->findEntityByOid("a"));
    EXPECT_FALSE(std::dynamic_pointer_cast<LFContactStore>(storeFor(Contact::entityClass()))->findEntityByOid("a"));
    // A class of another kind still gets a store, one that finds nothing, so it can be called
    // without a null check. Only an absent database gives no store at all.
    EXPECT_FALSE(storeFor(KVQBeaconTriggerEncounter::entityClass())->findEntityByOid("a"));
    EXPECT_FALSE(LFEntityStoreFactory::entityStoreForEntity(Attendee::entityClass(), {}));
}

TEST(KVQCustomFieldsCollection, KeepsOnlyNamedSectionsAndFieldsWithText) {
    // The number and the section without a name are dropped. "bio" counts as a section although
    // its fields aren't a list, and the second "contact" replaces the first, which makes two. Of
    // its fields, the blank text, the number and the null go, leaving "Hall".
    const auto fields = KVQCustomFieldsCollection::customFieldsWithJSONString(R"({"sections": [
        7, {"fields": []}, {"name": "bio", "fields": "none"},
        {"name": "contact", "fields": [{"label": "Replaced", "value": "A"}]},
        {"name": "contact", "fields": [{"label": "Room", "value": "  "}, {"label": "Age", "value": 3}, null,
                                       {"label": "Hall", "value": "B"}]}]})");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->sectionCount(), 2);
    EXPECT_EQ(fields->sectionForHeader("contact")->fields, (QList<KVQCustomField>{{"Hall", "B"}}));
    EXPECT_FALSE(fields->sectionForHeader("web"));

    // Nothing is returned, rather than an empty collection, unless the text is a JSON object whose
    // sections are a list.
    for (const char *json : {"", "{", "[]", "{}", R"({"sections": {}})"})
        EXPECT_FALSE(KVQCustomFieldsCollection::customFieldsWithJSONString(json)) << json;
}

} // namespace
} // namespace qh
