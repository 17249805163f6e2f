#include "app/Quillhaven.h"
#include "faults/Mutator.h"
#include "faults/Rounds.h"
#include "model/event/Event.h"
#include "support/app/AppTest.h"

#include <QAbstractButton>

#include <gmock/gmock.h>

namespace qh::test {
namespace {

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
    Walk() { std::printf("seed %u, %d inputs, %d steps\n", Rounds::seed(), Rounds::inputs(), Rounds::steps()); }
    ~Walk() override { EXPECT_THAT(escapedFiles(mutator.marker()), testing::IsEmpty()); }

    void backToTheGuide() {
        for (int i = 0; i < 3 && (isPromptShown() || find("Back")); ++i) {
            if (isPromptShown())
                answer(promptTexts().constLast());
            else
                goBack();
            settle();
        }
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
    EXPECT_TRUE(open("kv://sponsors"));
    EXPECT_TRUE(sees("Kitewire"));
}

TEST_F(Walk, ARouteThatComesDuringALaunchOpensOnceTheGuideIsUp) {
    start();
    tap(services.eventRecord().value("name").toText());
    ASSERT_TRUE(sees("Event Splash Screen"));
    EXPECT_TRUE(open("kv://sponsors"));
    waitForGuide();
    EXPECT_TRUE(sees("Kitewire"));
}

TEST_F(Walk, TapsBacksAndEventSwitchesLeaveAWorkingGuide) {
    startInSampleEvent();
    const QString events[] = {services.eventRecord().value("name").toText(),
                              services.eventRecord(sample::kPastEvent).value("name").toText()};
    QStringList trail;
    for (int step = 0; step < Rounds::steps(); ++step) {
        const int choice = mutator.below(20);
        if (choice < 13) {
            const QList<QWidget *> candidates = tappable();
            if (!candidates.isEmpty()) {
                QWidget *target = mutator.pick(candidates);
                trail.append("tap " +
                             (target->objectName().isEmpty() ? target->accessibleName() : target->objectName()));
                tap(target);
            }
        } else if (choice < 18) {
            trail.append(u"back"_s);
            goBack();
        } else if (choice < 19) {
            trail.append(u"directory"_s);
            if (Event::selectedEventOid())
                open("kv://eventDirectory");
        } else if (QWidget *event = find(mutator.pick(events))) {
            trail.append("switch to " + event->accessibleName());
            tap(event);
        }
        settle();
        if (HasFailure()) {
            ADD_FAILURE() << "at step " << step << " with seed " << Rounds::seed();
            return;
        }
    }
    std::printf("%d steps: %lld taps, %lld backs, %lld event switches\n", Rounds::steps(),
                static_cast<long long>(trail.filter(u"tap "_s).size()), static_cast<long long>(trail.count(u"back"_s)),
                static_cast<long long>(trail.filter(u"switch to "_s).size()));
    // Wherever the walk ended, the sample event still opens and shows its sponsors, once its guide is up.
    backToTheGuide();
    waitForGuide();
    // A route that came while the event launched opens now.
    settle();
    backToTheGuide();
    if (!Event::selectedEventOid() || *Event::selectedEventOid() != sample::kEvent) {
        open("kv://eventDirectory");
        openSampleEvent();
    }
    EXPECT_TRUE(open("kv://sponsors"));
    EXPECT_TRUE(sees("Kitewire")) << "after " << trail.mid(trail.size() - 20).join(" | ").toStdString();
}

} // namespace
} // namespace qh::test
