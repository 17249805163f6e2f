#include "support/app/AppTest.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "platform/Clock.h"

#include <QTemporaryDir>

namespace qh::test {

using InvitingAttendees = DeviceJourney;

// Maya asks Jonas and Tomás to a meeting from her device; Jonas accepts on his, Tomás declines on another, and Maya
// sees both answers once her device has synced again.
TEST_P(InvitingAttendees, AMeetingSentFromOneHomeIsAnsweredInAnotherAndTheAnswersComeBack) {
    const auto invitation = [&](const QString &ident) {
        for (const Value &row : services.userRows(u"schedule_item_invitees"_s))
            if (row["ident"].toText() == ident)
                return row;
        return Value();
    };
    if (step() == u"send") {
        startInSampleEvent();
        signIn();
        ASSERT_TRUE(open("kv://mySchedule"));
        tap("Add");
        ASSERT_TRUE(sees("Add Activity"));
        type("Title", "Roadmap review");
        ASSERT_TRUE(sees("Roadmap review"));
        tap("schedule_newScheduleItem_inviteesLabel");
        ASSERT_TRUE(sees("Find invitees for your meeting."));
        type("recipient_bar_search_field", "jonas");
        ASSERT_TRUE(sees("Jonas Adeyemi"));
        tap("Jonas Adeyemi");
        type("recipient_bar_search_field", "ferr");
        ASSERT_TRUE(sees("Tomás Ferreira"));
        tap("Tomás Ferreira");
        picture("picking-invitees");
        tap("Done");
        // The first invitees picked land on their list, from which Back returns to the editor.
        ASSERT_TRUE(sees("Tomás Ferreira, Data Journalist, The Evening Ledger"));
        tap("Back");
        ASSERT_TRUE(sees("Jonas Adeyemi +1"));
        // The editor's own Done, once the picker has gone.
        ASSERT_TRUE(doesNotSee("recipient_bar_search_field"));
        tap("Done");
        // Up-syncs run again until the meeting and both invitees are up.
        ASSERT_TRUE(waitUntil([&] {
            Clock::advance(10s);
            return services.userRows(u"schedule_item_invitees"_s).size() == 2;
        }));
        EXPECT_EQ(invitation(sample::kPatron)["state"], "pending");
    } else if (step() == u"answer") {
        startInSampleEvent();
        signIn(sample::kPatron);
        // The sender's name comes from the attendee directory, which Jonas has browsed already.
        ASSERT_TRUE(open("kv://attendees"));
        ASSERT_TRUE(waitUntil([] {
            return KVQDatabaseQueryHelper::countForQuery(u"SELECT oid FROM attendees WHERE ident = 'maya'"_s,
                                                         DatabaseType::Attendees) == 1;
        }));
        Clock::advance(1min);
        ASSERT_TRUE(open("kv://invitations?root=true"));
        ASSERT_TRUE(sees("Roadmap review"));
        EXPECT_TRUE(sees("From: Maya Lindqvist"));
        tap("Roadmap review");
        ASSERT_TRUE(sees("Invitation From"));
        EXPECT_TRUE(sees("Maya Lindqvist"));
        EXPECT_TRUE(sees("Tomás Ferreira"));
        picture("invitation-page");
        // He declines first, and then thinks better of it; each answer reaches Maya's services.
        for (const auto &[button, state] :
             {std::pair{"invitation_decline_button", "declined"}, std::pair{"invitation_accept_button", "accepted"}}) {
            tap(button);
            ASSERT_TRUE(waitUntil([&] {
                Clock::advance(10s);
                return invitation(sample::kPatron)["state"] == state;
            })) << state;
        }
    } else if (step() == u"review") {
        startInSampleEvent();
        signIn();
        ASSERT_TRUE(open("kv://mySchedule"));
        Clock::advance(1min);
        const Value meeting = services.userRows(u"schedule_items"_s).first();
        const QDate day = QDate::fromString(meeting["start_datetime"].toText().left(10), Qt::ISODate);
        tap(QLocale(QLocale::English).toString(day, u"dddd, MMMM d"_s));
        ASSERT_TRUE(sees("Roadmap review"));
        tap("Roadmap review");
        ASSERT_TRUE(sees("Jonas Adeyemi +1"));
        tap("schedule_newScheduleItem_inviteesLabel");
        ASSERT_TRUE(sees("Tomás Ferreira"));
        EXPECT_TRUE(sees("accepted"));
        EXPECT_TRUE(sees("declined"));
        picture("invitee-answers");
    } else {
        const QTemporaryDir maya;
        const QTemporaryDir jonas;
        ASSERT_TRUE(runStep("send", maya.path()));
        ASSERT_TRUE(runStep("answer", jonas.path()));
        services.answerInvitation(invitation(sample::kEventOnly)["oid"].toText(), u"declined"_s, sample::kEventOnly);
        EXPECT_EQ(invitation(sample::kEventOnly)["state"], "declined");
        EXPECT_EQ(invitation(sample::kPatron)["state"], "accepted");
        ASSERT_TRUE(runStep("review", maya.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(On, InvitingAttendees, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
