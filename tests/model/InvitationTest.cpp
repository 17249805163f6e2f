/*
 * Follows invitations to schedule items through the database: which of them count as pending, how
 * an answer is stored and announced, and how a list of new invitees is filled and saved. The tests
 * share a fixture of three items and four invitee rows, act through the model classes and then
 * read the raw rows back. Saving a list either stores the whole of it or leaves the table as it
 * was.
 */
#include "model/schedule/KVQMyScheduleInvitation.h"
#include "model/schedule/KVQScheduleItemInvitees.h"
#include "support/model/TestEvent.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// Grace asks Ada to a meeting; the event's planner put another into Ada's agenda.
class Invitation : public testing::Test {
protected:
    Invitation() {
        // The organizers are the three cases the queries tell apart: somebody else, nobody, and
        // the user who is invited.
        test.insert("schedule_items", {"oid", "organizer"},
                    {{"meet", "grace"}, {"planned", Value()}, {"ada", kTestUserIdent}});
        // The state "maybe" matches none that the model knows, so it is read as Pending. The two
        // rows on "meet" are what the telemetry later counts as two invitees.
        test.insert("schedule_item_invitees", {"oid", "schedule_item_oid", "ident", "state", "created_at"},
                    {{"v-meet", "meet", kTestUserIdent, "pending", "2016-04-01 00:00:00.000"},
                     {"v-grace", "meet", "grace", "pending", "2016-04-01 00:00:00.000"},
                     {"v-planned", "planned", kTestUserIdent, "maybe", "2016-04-02 00:00:00.000"},
                     {"v-ada", "ada", kTestUserIdent, "pending", "2016-04-03 00:00:00.000"}});
    }

    QStringList stateOf(const char *oid) const {
        // Joins both columns into one text, so "acceptedC" is state accepted with updated_by C,
        // and a dash stands for a null updated_by. A deleted row gives an empty list.
        return test.column(
            u"SELECT state || ifnull(updated_by, '-') FROM schedule_item_invitees WHERE oid = '%1'"_s.arg(oid));
    }

    // Members are built in the order declared, so recording starts before the event is set up.
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    TestEvent test;
};

TEST_F(Invitation, OnlyWhatSomebodyElseSentIsPending) {
    // The user has three rows, but "planned" has no organizer and "ada" is the user's own item,
    // which leaves "meet".
    const auto pending = KVQMyScheduleInvitation::invitations(kTestUserIdent);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].fromIdent, "grace");
    // This ident has a pending row too, but on an item it organizes itself.
    EXPECT_EQ(KVQMyScheduleInvitation::numberOfPendingInvitations(u"grace"_s), 0);
    EXPECT_EQ(KVQMyScheduleInvitation::numberOfPendingInvitations(u"nobody"_s), 0);

    // Looking up one item by its oid also finds an invitation without an organizer, which the
    // pending list leaves out.
    const auto planned = KVQMyScheduleInvitation::invitationForIdent(kTestUserIdent, u"planned"_s);
    ASSERT_TRUE(planned);
    EXPECT_TRUE(planned->plannerCreated());
    EXPECT_EQ(planned->status, InviteeStatus::Pending);
    EXPECT_FALSE(KVQMyScheduleInvitation::invitationForIdent(kTestUserIdent, u"elsewhere"_s));
}

TEST_F(Invitation, AnAnswerIsStoredOnceAndNeverGoesBackToPending) {
    NoticeRecorder notices{kKVQMyScheduleInvitationStatusDidChangeNotification, kChangeNotificationScheduleItems};
    auto invitation = *KVQMyScheduleInvitation::invitationForIdent(kTestUserIdent, u"meet"_s);
    // Only the first round changes anything: the second repeats the stored status and the third
    // would go back to Pending. Hence one row state, two notices and one metric after three calls.
    for (const InviteeStatus status : {InviteeStatus::Accepted, InviteeStatus::Accepted, InviteeStatus::Pending}) {
        invitation.status = status;
        invitation.updateScheduleItemInvitee(test.database);
    }
    EXPECT_EQ(stateOf("v-meet"), QStringList{"acceptedC"});
    EXPECT_TRUE(waitUntil([&] { return notices.count() == 2; }));
    EXPECT_EQ(notices.names(),
              QStringList({kKVQMyScheduleInvitationStatusDidChangeNotification, kChangeNotificationScheduleItems}));
    const auto metrics = telemetry.metricsNamed(u"event_schedule_item"_s);
    ASSERT_EQ(metrics.size(), 1);
    EXPECT_EQ(metrics[0]["action"], "accepted");
    EXPECT_EQ(metrics[0]["invitees"], 2);

    // Created is written to the row like an answer, but sends no metric, so the count stays at
    // one.
    invitation.status = InviteeStatus::Created;
    invitation.updateScheduleItemInvitee(test.database);
    EXPECT_EQ(stateOf("v-meet"), QStringList{"createdC"});
    EXPECT_EQ(telemetry.metricsNamed(u"event_schedule_item"_s).size(), 1);

    // Once its row is gone, an answer must not bring the invitation back: the update changes an
    // existing row and inserts none.
    test.column(u"DELETE FROM schedule_item_invitees WHERE oid = 'v-meet'"_s);
    invitation.status = InviteeStatus::Declined;
    invitation.updateScheduleItemInvitee(test.database);
    EXPECT_TRUE(stateOf("v-meet").isEmpty());
}

TEST_F(Invitation, AListOfInviteesTakesNineAndKeepsThoseAlreadyAsked) {
    KVQScheduleItemInvitees invitees;
    const auto someone = [](int index) {
        const auto invitee = ScheduleItemInvitee::newObjectWithDictionary({});
        invitee->ident = u"guest-%1"_s.arg(index);
        return invitee;
    };
    const auto first = someone(0);
    EXPECT_TRUE(invitees.addInvitee(first));
    EXPECT_FALSE(invitees.addInvitee(first));
    // With guest-0 already in, guests 1 to 8 fill the list to nine and guest-9 is refused. The
    // repeated guest-0 took up no place.
    for (int index = 1; index < 10; ++index)
        EXPECT_EQ(invitees.addInvitee(someone(index)), index < 9) << index;
    // An index one past the end gives a null invitee, so callers can test the result instead of
    // the range.
    EXPECT_FALSE(invitees.inviteeAtIndex(invitees.numberOfInvitees()));

    // A copy has a list of its own: the removal below leaves nine in it and eight in the original,
    // which is the one saved.
    const auto copy = invitees;
    EXPECT_TRUE(invitees.removeInvitee(first));
    EXPECT_EQ(copy.numberOfInvitees(), 9);
    ASSERT_EQ(invitees.saveWithScheduleItem(*ScheduleItem::findInDatabaseQueue(test.database, u"meet"_s)),
              KVQScheduleItemInvitees::SaveFailure::None);
    // The two rows from the fixture have no updated_by, so this counts just the eight written by
    // the save.
    EXPECT_EQ(test.column(u"SELECT count(*) FROM schedule_item_invitees WHERE schedule_item_oid = 'meet' AND "
                          "updated_by = 'C'"_s),
              QStringList{"8"});
    // Being saved counts as being asked, and from then on an invitee can't be taken off.
    EXPECT_FALSE(invitees.removeInvitee(invitees.inviteeAtIndex(0)));

    const auto stored = KVQScheduleItemInvitees::scheduleItemInviteesForScheduleItemWithOid(u"meet"_s);
    // The limit of nine holds for adding, not for loading: the eight saved and the two from the
    // fixture all come back, and a list that full takes nobody more.
    EXPECT_EQ(stored.numberOfInvitees(), 10);
    EXPECT_FALSE(KVQScheduleItemInvitees(stored).addInvitee(someone(20)));
}

TEST_F(Invitation, AFailedInviteeStoresNoneOfTheList) {
    // Makes SQLite itself refuse one ident, so the save fails at the second of three invitees,
    // after the first has been written.
    test.column(u"CREATE TRIGGER refuse BEFORE INSERT ON schedule_item_invitees WHEN NEW.ident = 'refused' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    KVQScheduleItemInvitees invitees;
    // An empty list has nothing to store and counts as saved.
    EXPECT_TRUE(invitees.save());
    for (const char *ident : {"first", "refused", "third"}) {
        const auto invitee = ScheduleItemInvitee::newObjectWithDictionary({});
        invitee->ident = QString(ident);
        invitees.addInvitee(invitee);
    }
    MaybeError error;
    EXPECT_EQ(invitees.saveWithScheduleItem(*ScheduleItem::findInDatabaseQueue(test.database, u"meet"_s), &error),
              KVQScheduleItemInvitees::SaveFailure::Invitees);
    EXPECT_TRUE(error);
    // Only the two fixture rows are left, so the insert of "first" was rolled back along with the
    // refused one.
    EXPECT_EQ(test.column(u"SELECT count(*) FROM schedule_item_invitees WHERE schedule_item_oid = 'meet'"_s),
              QStringList{"2"});
    // Those saved before the refused one do not look sent, and can still be taken off the list; they keep the oid
    // given.
    const auto first = invitees.inviteeAtIndex(0);
    EXPECT_FALSE(first->isInvited());
    EXPECT_TRUE(lf_hasText(first->oid));
    EXPECT_FALSE(first->createdAt);
    EXPECT_FALSE(first->updatedBy);
    EXPECT_TRUE(invitees.removeInvitee(first));
}

} // namespace
} // namespace qh::test
