#include "support/app/AppTest.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "support/nearby/BluetoothRoom.h"
#include "support/platform/FakeClock.h"

namespace qh::test {

class AttendeeDirectory : public DeviceJourney {
protected:
    /// A few more people for the directory's service to hand out, besides its made-up ones.
    void addSomeAttendees() {
        services.putAttendees({
            Value::Object{{"first_name", "Ines"},
                          {"last_name", "Achterberg"},
                          {"organization_name", "Harbour Labs"},
                          {"job_title", "Product Designer"}},
            Value::Object{{"first_name", "Tomas"},
                          {"last_name", "Berglund"},
                          {"organization_name", "Harbour Labs"},
                          {"job_title", "Engineering Lead"}},
            Value::Object{{"first_name", "Anneli"},
                          {"last_name", "Bell"},
                          {"organization_name", "Nordlys Media"},
                          {"job_title", "Editor"}},
        });
    }
    /// Until the first download has written them all.
    [[nodiscard]] bool waitForDirectory() {
        return waitUntil([] {
            return KVQDatabaseQueryHelper::countForQuery(u"SELECT oid FROM attendees WHERE last_name = 'Achterberg'"_s,
                                                         DatabaseType::Attendees) == 1;
        });
    }
    void search(const QString &field, const QString &text) {
        type(field, text);
        press(Qt::Key_Return);
    }
};

// The directory is for those on the list, so a newcomer joins before it fills.
TEST_P(AttendeeDirectory, JoiningTheListFindingSomeoneAndHidingFromIt) {
    addSomeAttendees();
    startInSampleEvent();
    signIn(sample::kNewcomer);
    ASSERT_TRUE(open("kv://attendees"));
    EXPECT_EQ(promptTexts().value(0), "Join the Attendee List");
    picture("attendees-join-offer");
    answer("No Thank You");
    EXPECT_TRUE(sees("You do not have access\nto view this content"));

    tap("Add");
    answer("Join Attendee List");
    EXPECT_TRUE(sees("You joined the Attendee List"));
    picture("attendees-joined");
    EXPECT_TRUE(doesNotSee("You joined the Attendee List"));
    EXPECT_TRUE(seesTextContaining(", "));
    ASSERT_TRUE(waitForDirectory());
    EXPECT_TRUE(sees("Aaliyah Reyes"));
    picture("attendees-list");

    search("attendee_search_field", "harbour labs");
    EXPECT_TRUE(sees("Tomas Berglund"));
    EXPECT_TRUE(doesNotSee("Anneli Bell"));
    picture("attendees-search");
    search("attendee_search_field", "nobody here");
    EXPECT_TRUE(sees("Search Attendees"));
    picture("attendees-no-results");
    search("attendee_search_field", "nora okafor");
    EXPECT_TRUE(sees("Nora Okafor"));
    search("attendee_search_field", "anneli");
    tap("Anneli Bell");
    EXPECT_TRUE(sees("Add Contact"));
    picture("attendees-page");
    goBack();
    tap("Cancel");

    const qsizetype downloads = services.requestLines("attendee_directory/").size();
    tap("attendees_settings");
    answer("Hide on Attendee list");
    picture("attendees-hide-confirmation");
    answer("Yes");
    EXPECT_TRUE(waitUntil([&] { return services.requestLines("hide.json").size() == 1; }));
    // The download that the hiding starts takes her off the list.
    EXPECT_TRUE(waitUntil([&] { return services.requestLines("attendee_directory/").size() > downloads + 1; }));
    search("attendee_search_field", "nora okafor");
    EXPECT_TRUE(sees("Search Attendees"));
}

// Most people in the directory have no account of their own here; sharing with one of them is asked as with anyone.
TEST_P(AttendeeDirectory, AddingSomeoneFoundInTheListAsAContact) {
    addSomeAttendees();
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitForDirectory());
    ASSERT_TRUE(open("kv://attendees"));
    search("attendee_search_field", "anneli");
    tap("Anneli Bell");
    tap("Add Contact");
    answer("Confirm");
    EXPECT_TRUE(seesTextContaining("Contact request sent."));
    EXPECT_TRUE(doesNotSee("Couldn't share Contact right now"));
    ASSERT_TRUE(open("kv://contacts"));
    EXPECT_TRUE(sees("Anneli Bell"));
    picture("attendees-added-contact");
}

TEST_P(AttendeeDirectory, ADirectoryThatIsOnlySearchedStartsWithItsLanding) {
    addSomeAttendees();
    services.changeAttendeeDirectory({{"search_view", "search_only"}});
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitForDirectory());
    ASSERT_TRUE(open("kv://attendees"));
    EXPECT_TRUE(seesTextContaining("Looking for someone?"));
    picture("attendees-landing");
    search("attendee_landing_search_field", "achterberg");
    EXPECT_TRUE(sees("Ines Achterberg"));
    picture("attendees-landing-search");
}

// The guide leads to the directory, whose Nearby segment says why nobody is listed yet.
TEST_P(AttendeeDirectory, TheGuideLeadsToTheDirectoryAndItsNearbySegment) {
    FakeClock clock{onTheMiddleDayAt(QTime(11, 0))};
    BluetoothRoom room;
    addSomeAttendees();
    startInSampleEvent();
    answer("Got It"); // to the beacons' word, which a powered radio brings
    signIn();
    ASSERT_TRUE(waitForDirectory());
    picture("guide-with-attendees");
    tapLaunchItem("Attendees");
    ASSERT_TRUE(sees("attendees_title"));
    EXPECT_TRUE(sees("attendee_table_view"));
    dismissAchievementBanner();
    picture("attendees-from-launcher");

    // The segment tells its state at the next reading of Bluetooth, as a phone's return to the app brings.
    tap("Nearby");
    room.setState(RadioState::PoweredOn);
    EXPECT_TRUE(seesTextContaining("See which of your contacts and fellow attendees are nearby."));
    EXPECT_TRUE(doesNotSee("nearby_enable_bluetooth"));
    picture("nearby-nobody-near");

    // Bluetooth off, the beacons ask the system once to offer it, as a phone's would; the segment asks again.
    const QStringList offer{"Turn On Bluetooth to Allow “Quillhaven” to Connect to Accessories", "OK"};
    room.setState(RadioState::PoweredOff);
    EXPECT_EQ(promptTexts(), offer);
    answer("OK");
    EXPECT_TRUE(sees("nearby_enable_bluetooth"));
    picture("nearby-bluetooth-off");
    tap("nearby_enable_bluetooth");
    EXPECT_EQ(promptTexts(), offer);
    picture("nearby-bluetooth-alert");
    answer("OK");
    room.setState(RadioState::PoweredOn);
    EXPECT_TRUE(doesNotSee("nearby_enable_bluetooth"));

    // Before the event opens, the segment waits for it.
    clock.setNow(onTheMiddleDayAt(QTime(11, 0)).addDays(-7));
    goBack();
    ASSERT_TRUE(doesNotSee("attendees_title"));
    tapLaunchItem("Attendees");
    tap("Nearby");
    room.setState(RadioState::PoweredOn);
    EXPECT_TRUE(seesTextContaining("This feature only works while your event is live."));
    picture("nearby-before-the-event");
}

INSTANTIATE_TEST_SUITE_P(On, AttendeeDirectory, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
