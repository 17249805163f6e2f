/*
 * Checks contact sharing against local services, both the sync that fetches the lists of shares
 * and the helper's actions to share, accept and delete. The tests prepare shares or faulty answers
 * on the services, call sync() or outcomeOf(), and compare the rows of the contacts table through
 * stored(). The rule behind most of them is that a doubtful answer must not cost the user a stored
 * contact. Outcomes arrive as notices, so a recorder has to exist before the action starts.
 */
#include "model/people/Attendee.h"
#include "platform/Port.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "sync/contacts/KVQContactSyncOperation.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

class ContactSharing : public testing::Test, public SampleEvent {
protected:
    struct Source : ContactHelperSource {
        // Null once the fixture's pointer is reset, because the port keeps the helper weakly; the
        // last test relies on this to take the helper away during a sync.
        std::shared_ptr<KVQContactSharingHelper> contactHelper() override { return helper.lock(); }
        std::weak_ptr<KVQContactSharingHelper> helper;
    };

    // The initializer of `helper` has already run when this body does, although the member is
    // declared further down.
    ContactSharing() { installPort<ContactHelperSource, Source>().helper = helper; }

    void sync() { runOperations(KVQContactSyncOperation::operations()); }
    // In SQLite, joining text with NULL gives NULL, so ifnull() falls back to the source for a
    // contact without a direction. A row with status "accepted", source "scan" and no direction
    // reads "x scan", a shared one "s shared accepted".
    QStringList stored() const {
        return test::column(attendees, "SELECT oid || ' ' || ifnull(shared_or_received || ' ' || status, source) "
                                       "FROM contacts ORDER BY oid");
    }
    ContactShareOutcome outcomeOf(void (KVQContactSharingHelper::*action)(const QString &), const QString &contact) {
        // Made before the action, as a notice posted in between would be missed and the wait would
        // time out.
        const NoticeRecorder recorder{kKVQContactShareAction};
        std::invoke(action, helper, contact);
        EXPECT_TRUE(waitUntil([&] { return recorder.count() == 1; }));
        // value(0) gives an empty notice when none has come, so a timeout fails the expectations
        // instead of reading past the list.
        return ContactShareOutcome::fromUserInfo(recorder.notices().value(0).userInfo);
    }

    std::shared_ptr<KVQContactSharingHelper> helper = std::make_shared<KVQContactSharingHelper>();
};

TEST_F(ContactSharing, ListsAreStoredAndCopiedOntoAttendees) {
    // Linked to the contact by `contact_id`, this attendee is the one that has to receive the
    // email of the profile.
    insert("attendees", {{"oid", "a1"}, {"contact_id", "contact-tomas"}});
    services.shareContact(sample::kEventOnly, sample::kAttendee);
    services.shareContact(sample::kAttendee, sample::kPatron);
    services.shareContact(sample::kAttendee, sample::kOrganizer);
    sync();
    // A share with someone whose profile is public is an exchange at once; one with a private profile waits.
    EXPECT_EQ(stored(), QStringList({"contact-jonas shared accepted", "contact-priya shared requested",
                                     "contact-tomas received pending"}));
    // The email is copied although the share is still pending.
    EXPECT_EQ(test::column(attendees, "SELECT account_email FROM attendees"),
              QStringList{Value(services.profile(sample::kEventOnly))["info"]["email"].toText()});
}

TEST_F(ContactSharing, OnlyWholeResultsRemoveContactsAndNeverScannedOnes) {
    // One contact for each way to get here: received, shared and scanned. The scanned one has no
    // direction, and no list of the services can speak for it.
    insert("contacts", {"oid", "shared_or_received", "status", "source"},
           {{"r", "received", "accepted", {}}, {"s", "shared", "accepted", {}}, {"x", {}, "accepted", "scan"}});
    const QStringList before = stored();
    const NoticeRecorder syncs{kKVQContactShareSync};
    services.fail({.path = "list_received"});
    sync();
    EXPECT_EQ(stored(), before);
    // The run posts two notices, and the second carries the result.
    ASSERT_EQ(syncs.count(), 2);
    EXPECT_EQ(syncs.notices()[1].userInfo[kContactShareSuccessKey], false);

    services.answer({.path = "list_shared"},
                    R"([7, {"contact": {"oid": "t", "is_public": true, "status": "accepted"}}])");
    sync();
    EXPECT_EQ(stored(), QStringList({"r received accepted", "t shared accepted", "x scan"}));
    // No prepared answer is left, so both lists come whole and without these contacts: r and t go,
    // while the scanned x stays.
    sync();
    EXPECT_EQ(stored(), QStringList{"x scan"});
}

// Only a list says who the contacts are: an answer that is none, {} among them or a list inside the list, fails the
// sync and removes nobody.
TEST_F(ContactSharing, AnAnswerThatIsNoListRemovesNobody) {
    insert("contacts", {"oid", "shared_or_received", "status"},
           {{"r", "received", "accepted"}, {"s", "shared", "accepted"}});
    const QStringList before = stored();
    for (const char *answer :
         {"{}", "null", R"({"contacts": []})", R"("list")", R"([[{"contact": {"oid": "s", "status": "accepted"}}]])"}) {
        SCOPED_TRACE(answer);
        const NoticeRecorder syncs{kKVQContactShareSync};
        services.answer({.path = "list_shared"}, answer);
        sync();
        // The received contact has to stay too, although the odd answer was for the other list:
        // one bad list holds back the removals of both directions.
        EXPECT_EQ(stored(), before);
        // Stops the test before last() is called on an empty list.
        ASSERT_FALSE(syncs.notices().isEmpty());
        EXPECT_EQ(syncs.notices().last().userInfo[kContactShareSuccessKey], false);
    }
}

// A share that cannot be read may be one of those stored: the list removes nobody, but still brings the readable ones.
TEST_F(ContactSharing, AListWithAShareThatCannotBeReadRemovesNobody) {
    insert("contacts", {"oid", "shared_or_received", "status"},
           {{"r", "received", "accepted"}, {"s", "shared", "accepted"}});
    // Stands behind the odd share in the answer, so reading has to go on past what cannot be read.
    const QString readable = R"({"contact": {"oid": "t", "status": "pending"}})";
    for (const QString odd :
         {R"({})", R"({"contact": null})", R"({"contact": ""})", R"({"contact": []})", R"({"contact": {}})",
          R"({"contact": {"oid": null}})", R"({"contact": {"oid": ""}})", R"({"contact": {"oid": 7}})"}) {
        SCOPED_TRACE(odd.toStdString());
        services.answer({.path = "list_received"}, (u'[' + odd + u',' + readable + u']').toUtf8());
        sync();
        // Rows carry over from round to round: t arrives in the first one and has to outlast the
        // others.
        EXPECT_EQ(stored(), QStringList({"r received accepted", "s shared accepted", "t received pending"}));
    }
}

TEST_F(ContactSharing, ActionsChangeTheRowsOnceConfirmed) {
    using Helper = KVQContactSharingHelper;
    services.shareContact(sample::kEventOnly, sample::kAttendee);
    EXPECT_EQ(outcomeOf(&Helper::shareWith, "contact-jonas").toastText(), "Added to Contacts.");
    // Two rows are expected though one contact was shared: the incoming share is fetched as well,
    // without a call to sync() here, and may come later than the notice.
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 2; }));

    EXPECT_EQ(outcomeOf(&Helper::acceptContactRequest, "contact-tomas").action, ContactShareAction::Accept);
    // The refused deletion is told as a network error and leaves the row, so the same call can be
    // repeated below.
    services.fail({.method = "DELETE"});
    EXPECT_EQ(outcomeOf(&Helper::deleteContactWithOid, "contact-jonas").errorType, KVQErrorType::Network);
    EXPECT_EQ(stored(), QStringList({"contact-jonas shared accepted", "contact-tomas received accepted"}));

    // One method serves both directions: the stored row decides whether deleting takes back the
    // user's own share or ignores a received one.
    EXPECT_EQ(outcomeOf(&Helper::deleteContactWithOid, "contact-jonas").action, ContactShareAction::UndoShare);
    EXPECT_EQ(outcomeOf(&Helper::deleteContactWithOid, "contact-tomas").action, ContactShareAction::Ignore);
    // With the services gone a scanned contact can still be deleted, as it exists on the device
    // alone, while sharing reports the lost connection.
    services.stop();
    insert("contacts", {{"oid", "x"}, {"source", "scan"}});
    EXPECT_EQ(outcomeOf(&Helper::deleteContactWithOid, "x").toastText(), "You deleted a Contact.");
    EXPECT_EQ(stored(), QStringList());
    EXPECT_EQ(outcomeOf(&Helper::shareWith, "contact-jonas").toastText(), "Connection Failure. Please try again.");
}

TEST_F(ContactSharing, AnAcceptAnswerWithoutTheContactOrItsStatusIsToldAsAFailureAndChangesNothing) {
    services.shareContact(sample::kEventOnly, sample::kAttendee);
    sync();
    ASSERT_EQ(stored(), QStringList({"contact-tomas received pending"}));
    // None of these answers holds both an oid and a status as text that is not empty. Several of
    // them are valid JSON with a contact inside, so parsing alone does not prove that the request
    // was accepted.
    for (const QByteArray answer :
         {R"({})", R"({"contact": null})", R"({"contact": {"status": "accepted"}})", R"([{"contact": {}}])",
          R"({"contact": {"oid": "contact-tomas"}})", R"({"contact": {"oid": "contact-tomas", "status": null}})",
          R"({"contact": {"oid": "contact-tomas", "status": ""}})",
          R"({"contact": {"oid": "contact-tomas", "status": 7}})"}) {
        SCOPED_TRACE(answer.toStdString());
        services.answer({.path = "accept/"}, answer);
        const ContactShareOutcome outcome = outcomeOf(&KVQContactSharingHelper::acceptContactRequest, "contact-tomas");
        EXPECT_EQ(outcome.action, ContactShareAction::Accept);
        EXPECT_EQ(outcome.toastText(), "Couldn't accept Contact Share request right now.");
        EXPECT_EQ(stored(), QStringList({"contact-tomas received pending"}));
    }
}

TEST_F(ContactSharing, SyncEndsWhenItsHelperGoesAway) {
    services.stall({.path = "list_shared"});
    const auto operation = std::make_shared<KVQContactSyncOperation>();
    OperationQueue().addOperation(operation);
    // The helper must go while the request is open; resetting it earlier would test a sync that
    // never had one.
    ASSERT_TRUE(waitUntil([&] { return !services.requests("list_shared").isEmpty(); }));
    helper.reset();
    EXPECT_TRUE(waitUntil([&] { return operation->isFinished(); }));
}

} // namespace
} // namespace qh::test
