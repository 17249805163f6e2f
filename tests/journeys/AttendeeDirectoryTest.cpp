#include "support/app/AppTest.h"

#include "database/DatabaseContexts.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/KVQAttendeeListResult.h"
#include "platform/NotificationCenter.h"
#include "support/model/TestEvent.h"

namespace qh::test {

class AttendeeDirectory : public DeviceJourney {
protected:
    /// A few of the event's attendees, as a download would write them.
    void downloadSomeAttendees() {
        const QList<QStringList> people{
            {"Ines", "Okafor", "Harbour Labs", "Product Designer"},
            {"Tomas", "Berg", "Harbour Labs", "Engineering Lead"},
            {"Anna", "Bell", "Nordlys Media", "Editor"},
            {"Rafael", "Costa", "Lumen Health", "Data Scientist"},
            {"Mei", "Tanaka", "Kite & Anchor", "Founder"},
            {"Oliver", "Grant", "", ""},
            {"Priya", "Raman", "Fernway Capital", "Partner"},
            {"Lukas", "Meyer", "Brightwater", "UX Researcher"},
            {"Sofia", "Lindqvist", "Nordlys Media", "Photographer"},
            {"Daniel", "Adeyemi", "Lumen Health", "Chief Medical Officer"},
            {"Chloé", "Martin", "Atelier Sud", "Creative Director"},
            {"Hannah", "Wójcik", "Brightwater", "Software Engineer"},
        };
        for (const QStringList &person : people) {
            Value::Object row{{"oid", "attendee-" + person[1].toLower()},
                              {"first_name", person[0]},
                              {"last_name", person[1]},
                              {"is_confirmed", 1},
                              {"is_public", 1}};
            if (!person[2].isEmpty())
                row.insert("organization_name", person[2]);
            if (!person[3].isEmpty())
                row.insert("job_title", person[3]);
            insertRow(currentAttendeeDatabaseQueue(), u"attendees"_s, row);
        }
        notifications().post(u"KVQATTENDEESDIDSYNC"_s);
    }
    void search(const QString &field, const QString &text) {
        type(field, text);
        press(Qt::Key_Return);
    }
};

TEST_P(AttendeeDirectory, FindingSomeoneJoiningTheListAndHidingFromIt) {
    startInSampleEvent();
    signIn(sample::kNewcomer);
    ASSERT_TRUE(open("kv://attendees"));
    EXPECT_EQ(promptTexts().value(0), "Join the Attendee List");
    picture("attendees-join-offer");
    answer("No Thank You");

    downloadSomeAttendees();
    EXPECT_TRUE(sees("Ines Okafor"));
    EXPECT_TRUE(sees("Harbour Labs"));
    picture("attendees-list");

    search("attendee_search_field", "harbour");
    EXPECT_TRUE(sees("Tomas Berg"));
    EXPECT_TRUE(doesNotSee("Anna Bell"));
    picture("attendees-search");
    search("attendee_search_field", "nobody here");
    EXPECT_TRUE(sees("Search Attendees"));
    picture("attendees-no-results");
    tap("Cancel");

    tap("Anna Bell");
    EXPECT_TRUE(sees("Add Contact"));
    picture("attendees-page");
    goBack();

    tap("Add");
    answer("Join Attendee List");
    EXPECT_TRUE(sees("You joined the Attendee List"));
    picture("attendees-joined");
    EXPECT_TRUE(doesNotSee("You joined the Attendee List"));

    tap("attendees_settings");
    answer("Hide on Attendee list");
    picture("attendees-hide-confirmation");
    answer("Yes");
    EXPECT_TRUE(waitUntil([&] { return services.requestLines("hide.json").size() == 1; }));
}

TEST_P(AttendeeDirectory, ADirectoryThatIsOnlySearchedStartsWithItsLanding) {
    startInSampleEvent();
    signIn();
    KVQSettingsHelper::setValue(u"search_only"_s, kAttendeeListDisplayModeSetting, false);
    downloadSomeAttendees();
    ASSERT_TRUE(open("kv://attendees"));
    EXPECT_TRUE(seesTextContaining("Looking for someone?"));
    picture("attendees-landing");
    search("attendee_landing_search_field", "okafor");
    EXPECT_TRUE(sees("Ines Okafor"));
    picture("attendees-landing-search");
}

INSTANTIATE_TEST_SUITE_P(On, AttendeeDirectory, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
