#pragma once

#include "app/KVQAppDelegate.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/LocalServices.h"

#include <QProcess>
#include <QTimer>

#include <functional>

namespace qh::test {

/// The real application against the real local services. Its clock runs fast, so that nobody waits for splash screens
/// and pauses; `holdClock` stops that for a test that counts seconds.
class AppTest : public ScreenTest {
public:
    /// A story that goes on after the app has ended is told in steps. Each runs this same test in a process of its
    /// own, on the home that it is given and against these same services; the test does the part that `step()` names
    /// and returns. The first process has no step, and starts no app of its own while others use a home.
    static QString step();

protected:
    AppTest();
    /// Against services that serve chat over the broker whose folder this is.
    explicit AppTest(const QString &brokerFolder);

    /// Starts the app and returns at once.
    void launch(const LaunchOptions &options = {});
    /// Starts it and waits for the directory.
    void start();
    /// Taps the sample event in the directory, and waits for its guide.
    void openSampleEvent();
    void startInSampleEvent();
    void waitForGuide();
    /// Waits, as `waitForGuide` does, until the event's splash is in sight.
    void waitForSplash();
    /// Waits until `arrived` holds, for as long as the opening of the sample event moves on.
    void waitWhileOpening(const std::function<bool()> &arrived, const char *what);
    /// Opens the side menu, unless it is always there.
    void openSideMenu();
    /// On a phone, a tap on the strip of the screen that the open side menu leaves in sight closes it.
    void closeSideMenu();
    /// Opens it and scrolls it down, as a person would, until the row of that name is in sight.
    void revealInSideMenu(const QString &name);
    /// Taps that row of the side menu, once it is in sight.
    void tapInSideMenu(const QString &name);
    /// Gives the open event's user a token, as the sign-in page would.
    void signIn(const QString &ident = sample::kAttendee);
    /// Picks the person on the services' own sign-in page, once that has loaded, and waits for it to close.
    void signInOnWebPage(const QString &ident = sample::kAttendee);
    /// Taps away the banner of an achievement that the last step earned in the sample event's game, which would cover
    /// the bottom of the screen for some seconds.
    void dismissAchievementBanner();
    /// Opens a route once the stack is at rest, and answers whether it opened.
    bool open(const QString &route);
    /// Whether the open event's surveys have all come down and may be launched.
    static bool everySurveyIsReady();
    void holdClock() { m_clockDriver.stop(); }
    /// The instant at which the clocks of the sample event read `wallClock` on its middle day.
    QDateTime onTheMiddleDayAt(QTime wallClock) const;
    /// Ends the app as closing its window does, and waits for its workers.
    void quit();

    /// Answers whether the step passed.
    bool runStep(const QString &step, const QString &home);
    /// Starts a step and returns at once, so that two apps can run side by side; `endStep` waits for it and answers
    /// whether it passed.
    std::unique_ptr<QProcess> startStep(const QString &step, const QString &home);
    bool endStep(QProcess &process, const QString &step);

private:
    explicit AppTest(std::optional<QString> brokerFolder);

    /// Before anything else, so that a step's home is in place before anything is stored.
    struct StepHome {
        StepHome();
    } m_stepHome;

protected:
    LocalServices services;
    KVQAppDelegate app;

private:
    QTimer m_clockDriver;
};

/// A journey that is taken on a phone and on a tablet:
/// `INSTANTIATE_TEST_SUITE_P(On, Suite, testing::Values("phone", "tablet"), deviceName);`. A parameter may go on after
/// the device's name ("tablet_2").
class DeviceJourney : public AppTest, public testing::WithParamInterface<const char *> {
protected:
    DeviceJourney();

    /// A screenshot under the device's name and this one.
    void picture(const QString &name) { saveScreenshot(u"%1-%2"_s.arg(GetParam(), name)); }
    /// Taps the guide's launch item of this name: on a phone in the launcher rather than the side menu, which a tablet
    /// keeps in sight in its place.
    void tapLaunchItem(const QString &name);
    /// Opens a survey from its row of the side menu, and waits for its first question.
    void startSurveyFromSideMenu(const QString &item, const QString &question);
    /// Leaves a survey half answered by its close button and that exit of the question that it asks then.
    void leaveSurvey(const QString &exit, const QString &question);
    /// From the game's screen to its rules, and on to the page that tells more of them.
    void readTheGameRules();
    /// Adds the first session of the day on the schedule, as a person would, and gives its title once the add has
    /// ended. The day is as the day selector names it; the one that the schedule opens on if empty.
    QString addFirstSessionToMySchedule(const QString &day = {});
    /// The event's last day, as the day selector names it: its sessions are still to come.
    QString lastDay() const;
    QString firstSessionTitle();
    /// Jonas asks the sample attendee to a review at 15:00 today, as a sync of her data would bring it.
    void receiveInvitation();
};

inline std::string deviceName(const testing::TestParamInfo<const char *> &info) {
    return info.param;
}

} // namespace qh::test
