#include "app/Quillhaven.h"
#include "faults/Mutator.h"
#include "faults/Rounds.h"
#include "model/event/Event.h"
#include "support/app/AppTest.h"

#include <QAbstractButton>

#include <gmock/gmock.h>

namespace qh::test {
namespace {

/// A launch may download the event first.
constexpr std::chrono::seconds kLaunchPatience{60};

const QString kRoutes[] = {
    u"kv://eventGuide?root=true"_s,
    u"kv://sponsors"_s,
    u"kv://notifications"_s,
    u"kv://fullTextSearch"_s,
    u"kv://eventDirectory"_s,
    u"kv://customList?listName=Info"_s,
    u"kv://list?template=sessions"_s,
    u"kv://multilevelList"_s,
    u"kv://activities/?tag_oid=track-1"_s,
    u"kv://detail/?tableName=activities&oid=keynote-2"_s,
    u"kv://detail/?tableName=people&oid=person-1"_s,
    u"kv://detail/?tableName=organizations&oid=org-1"_s,
    u"kv://detail/?tableName=pages&oid=page-welcome"_s,
    u"kv://detail/?tableName=locations&oid=room-1"_s,
    u"kv://eventPage?a=1"_s,
    u"kv://EventTessel?fragment=notifications"_s,
};

/// The real app, driven at random. Web pages are left out: they are another program's to survive.
class Walk : public AppTest {
protected:
    Walk() { std::printf("seed %llu, %d inputs, %d steps\n", Rounds::seed(), Rounds::inputs(), Rounds::steps()); }
    ~Walk() override { EXPECT_THAT(escapedFiles(mutator.marker()), testing::IsEmpty()); }

    /// Answers a prompt in the way that leads nowhere else, where it offers one.
    void leavePrompt() {
        const QStringList texts = promptTexts();
        for (const QString &choice : {u"Cancel"_s, u"OK"_s, u"Continue"_s, u"Exit Survey"_s, u"Exit Poll"_s}) {
            if (texts.contains(choice))
                return answer(choice);
        }
        if (!texts.isEmpty())
            answer(texts.constLast());
    }

    /// A survey's way out, once it asks whether to leave: its question is part of the survey, not a prompt.
    QWidget *surveyExit() {
        for (const char *name : {"Exit Survey", "Exit Poll"}) {
            if (QWidget *found = find(name))
                return found;
        }
        return nullptr;
    }

    /// A panel's, a sheet's or a survey's close button.
    QWidget *closer() {
        if (QWidget *exit = surveyExit())
            return exit;
        for (const char *name : {"Close menu", "Done", "x"}) {
            if (QWidget *found = find(name))
                return found;
        }
        return nullptr;
    }

    /// Answers prompts, closes side panels, sheets and surveys, and goes back, as far as a few steps take it.
    void backToTheGuide() {
        for (int i = 0; i < 5 && (isPromptShown() || closer() || find("Back")); ++i) {
            if (isPromptShown())
                leavePrompt();
            else if (QWidget *close = closer())
                tap(close);
            else
                goBack();
            settle();
        }
    }

    /// From wherever the walk left the app, through the directory into the sample event's guide.
    void reopenTheSampleEvent() {
        open("kv://eventDirectory");
        backToTheGuide();
        // As a person would: the directory takes no taps while it loads (a download that the walk started may keep it
        // loading), and a prompt that an earlier tap asked for may come up over it at any moment, even in time to take
        // the tap meant for the event. So the event is tapped again until its opening has begun.
        const QString name = services.eventRecord().value("name").toText();
        ASSERT_TRUE(waitUntil([&] {
            if (isOpening())
                return true;
            if (isPromptShown())
                leavePrompt();
            else if (const QStringList texts = visibleTexts(); texts.contains(name) && !texts.contains(u"Loading..."_s))
                tap(find(name));
            return isOpening();
        })) << "with "
            << visibleTexts().join(" | ").toStdString() << " in sight";
        waitForGuide();
    }

    bool isLaunching() { return app.eventLauncher().isLaunching(); }
    /// The sample event's opening has begun, or its guide is up.
    bool isOpening() {
        return isLaunching() || (Quillhaven::sharedInstance().eventBackgroundManager()->isRunning() &&
                                 Event::selectedEventOid() == sample::kEvent);
    }
    /// An event's guide is up, and not hidden by the directory.
    bool isInGuide() {
        return Quillhaven::sharedInstance().eventBackgroundManager()->isRunning() && !isLaunching() &&
               !find("Event Directory TableView");
    }

    /// What a person could tap now: buttons, cells and anything else that has a name.
    QList<QWidget *> tappable() {
        QList<QWidget *> found;
        for (QWidget *widget : findAll<QWidget>()) {
            const bool named = !widget->objectName().isEmpty() || !widget->accessibleName().isEmpty();
            if ((named || qobject_cast<QAbstractButton *>(widget)) && widget->isEnabled() &&
                !widget->objectName().contains(u"web", Qt::CaseInsensitive))
                found.append(widget);
        }
        return found;
    }

    Mutator mutator{Rounds::seed()};
};

TEST_F(Walk, DamagedRoutesAndPushesOpenWhatTheyCanAndNothingElse) {
    startInSampleEvent();
    const Value push = Value::Object{
        {"aps", Value::Object{{"alert", "Doors open"}}},
        {"lf", Value::Object{{"eventOid", sample::kEvent}, {"kvUrl", "kv://sponsors"}, {"message", "Doors open"}}}};
    int opened = 0;
    for (int round = 0; round < Rounds::inputs(); ++round) {
        if (round % 4 == 3) {
            app.openPush(mutator.mutate(push));
            settle();
        } else {
            const QString route = mutator.mutateRoute(mutator.pick(kRoutes));
            if (route.contains(u"web", Qt::CaseInsensitive) || route.contains(u"auth", Qt::CaseInsensitive) ||
                route.contains(u"document", Qt::CaseInsensitive))
                continue;
            SCOPED_TRACE(route.toStdString());
            opened += open(route);
        }
        backToTheGuide();
        if (HasFailure())
            return;
    }
    std::printf("%d damaged routes opened a screen\n", opened);
    // A route to the directory leaves the event.
    if (!Event::selectedEventOid())
        ASSERT_NO_FATAL_FAILURE(reopenTheSampleEvent());
    EXPECT_TRUE(open("kv://sponsors"));
    EXPECT_TRUE(sees("Kitewire"));
}

TEST_F(Walk, ARouteThatComesDuringALaunchOpensOnceTheGuideIsUp) {
    start();
    tap(services.eventRecord().value("name").toText());
    ASSERT_NO_FATAL_FAILURE(waitForSplash());
    EXPECT_TRUE(open("kv://sponsors"));
    waitForGuide();
    EXPECT_TRUE(sees("Kitewire"));
}

TEST_F(Walk, TapsBacksAndEventSwitchesLeaveAWorkingGuide) {
    startInSampleEvent();
    const QString events[] = {services.eventRecord().value("name").toText(),
                              services.eventRecord(sample::kPastEvent).value("name").toText()};
    QStringList trail;
    int inGuide = 0;
    for (int step = 0; step < Rounds::steps(); ++step) {
        // Like a person, the walk mostly waits out a launch and leaves the directory for an event, so that most of its
        // steps are taken in a guide, whatever the machine's speed.
        if (isLaunching() && mutator.below(4) != 0) {
            trail.append(u"wait"_s);
            ASSERT_TRUE(waitUntil([this] { return !isLaunching(); }, kLaunchPatience))
                << "the launch never ended, after " << trail.mid(trail.size() - 20).join(" | ").toStdString();
        } else if (const QString &event = mutator.pick(events); find(event) && mutator.below(2) == 0) {
            // The directory takes no taps while it loads, and a prompt may come up meanwhile.
            EXPECT_TRUE(doesNotSee("Loading..."));
            trail.append("switch to " + event);
            if (QWidget *cell = find(event))
                tap(cell);
        } else if (const int choice = mutator.below(20); choice < 14) {
            inGuide += isInGuide();
            const QList<QWidget *> candidates = tappable();
            if (!candidates.isEmpty()) {
                QWidget *target = mutator.pick(candidates);
                trail.append("tap " +
                             (target->objectName().isEmpty() ? target->accessibleName() : target->objectName()));
                tap(target);
            }
        } else if (choice < 19) {
            inGuide += isInGuide();
            trail.append(u"back"_s);
            goBack();
        } else {
            inGuide += isInGuide();
            trail.append(u"directory"_s);
            if (Event::selectedEventOid())
                open("kv://eventDirectory");
        }
        settle();
        if (HasFailure()) {
            ADD_FAILURE() << "at step " << step << " with seed " << Rounds::seed();
            return;
        }
    }
    std::printf("%d steps: %d in a guide, %lld taps, %lld backs, %lld waits for a launch, %lld event switches\n",
                Rounds::steps(), inGuide, static_cast<long long>(trail.filter(u"tap "_s).size()),
                static_cast<long long>(trail.count(u"back"_s)), static_cast<long long>(trail.count(u"wait"_s)),
                static_cast<long long>(trail.filter(u"switch to "_s).size()));
    // Wherever the walk ended, the sample event still opens and shows its sponsors, once its guide is up.
    ASSERT_TRUE(waitUntil([this] { return !isLaunching(); }, kLaunchPatience));
    backToTheGuide();
    if (!Event::selectedEventOid() || *Event::selectedEventOid() != sample::kEvent || !isInGuide())
        ASSERT_NO_FATAL_FAILURE(reopenTheSampleEvent());
    EXPECT_TRUE(open("kv://sponsors"));
    // What an earlier tap asked may come up only now, over the sponsors.
    const bool seesSponsors = waitUntil([this] {
        if (isPromptShown())
            leavePrompt();
        else if (QWidget *exit = surveyExit())
            tap(exit);
        else if (QWidget *survey = find("x"))
            tap(survey);
        return find("Kitewire") != nullptr;
    });
    EXPECT_TRUE(seesSponsors) << "after " << trail.mid(trail.size() - 20).join(" | ").toStdString() << ", with "
                              << visibleTexts().join(" | ").toStdString() << " in sight";
}

} // namespace
} // namespace qh::test
