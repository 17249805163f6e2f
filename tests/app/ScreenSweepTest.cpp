// Every screen that a route opens, left again while it still moves and loads, and every kind of row that its lists
// register, made and shown. Run under the sanitizers, this finds members read before they are set and callbacks that
// outlive what they touch.

#include "kit/Animation.h"
#include "kit/controls/Label.h"
#include "kit/overlays/Prompt.h"
#include "kit/scrolling/ItemView.h"
#include "navigation/KVQNavigator.h"
#include "navigation/routes/KVQUrlMap.h"
#include "support/app/SampleRoutes.h"

#include <QCoreApplication>

namespace qh::test {
namespace {

/// A route for every mapping of the table: the sample's, or the mapping's own host and query when no sample reaches
/// it, so that a route added later is swept too. Leaving the event comes last.
QList<QString> everyRoute(const QList<SampleRoute> &samples) {
    const KVQUrlMap &map = *KVQNavigator::sharedInstance().urlMap();
    QList<QString> routes;
    QSet<const KVQUrlMapping *> reached;
    for (const SampleRoute &sample : samples) {
        routes << sample.route;
        reached << map.mappingForUrl(sample.route);
    }
    for (const KVQUrlMapping &mapping : map.mappings()) {
        if (reached.contains(&mapping) || !mapping.host)
            continue;
        QStringList query;
        for (const auto &[key, value] : mapping.parameters.asKeyValueRange())
            query << key + u'=' + value.asText().value_or(QString());
        routes << u"kv://%1"_s.arg(*mapping.host) + (query.isEmpty() ? QString() : u'?' + query.join(u'&'));
    }
    std::ranges::stable_partition(routes,
                                  [](const QString &route) { return !route.startsWith("kv://eventDirectory"); });
    return routes;
}

/// Answers every alert that a screen left, with its cancel button where it has one.
void answerAlerts() {
    while (const std::shared_ptr<Prompt> prompt = Prompt::topmost())
        prompt->dismiss(prompt->cancelButtonIndex(), false);
}

enum class Leaving { Back, Escape, SecondRoute };

class ScreenSweep : public RouteJourney {
protected:
    void SetUp() override {
        m_routes = shareOf(everyRoute(startWithSampleRoutes()));
        ASSERT_FALSE(HasFatalFailure());
        Animation::setEnabled(true);
    }
    void TearDown() override { Animation::setEnabled(false); }

    /// Opens the route and, as soon as its screen is there, leaves it that way; then waits until all is at rest.
    void openAndLeave(const QString &route, Leaving leaving) {
        KVQNavigator &navigator = KVQNavigator::sharedInstance();
        ASSERT_TRUE(waitUntil([&] { return !navigator.isNavigationControllerAnimating(); }));
        settle();
        const ViewControllerPtr before = visibleScreen();
        const auto opened = std::make_shared<std::optional<bool>>();
        navigator.open(route, [opened](bool success) { *opened = success; });
        const auto hasCome = [&] { return visibleScreen() != before || Prompt::topmost(); };
        ASSERT_TRUE(waitUntil([&] { return opened->has_value() || hasCome(); }));
        // A route that has opened may put its screen in place a turn or two later; one that shows nothing new leaves
        // nothing to leave.
        if (opened->value_or(false) && !hasCome())
            (void)waitUntil(hasCome, std::chrono::seconds(3));
        const ViewControllerPtr screen = visibleScreen();
        if (screen && screen != before) {
            switch (leaving) {
            case Leaving::Back:
                if (screen->isModalViewController())
                    screen->dismiss(true);
                else if (NavigationController *stack = screen->navigationController())
                    stack->popViewController(true);
                break;
            case Leaving::Escape:
                press(Qt::Key_Escape);
                break;
            case Leaving::SecondRoute:
                navigator.open(u"kv://notifications"_s);
                break;
            }
        }
        ASSERT_TRUE(waitUntil([&] {
            answerAlerts();
            return opened->has_value() && !navigator.isNavigationControllerAnimating();
        }));
        answerAlerts();
        settle();
        if (!route.startsWith("kv://eventDirectory"))
            returnToGuide();
        answerAlerts();
    }

    void sweep(Leaving leaving) {
        for (const QString &route : m_routes) {
            SCOPED_TRACE(route.toStdString());
            openAndLeave(route, leaving);
            if (HasFatalFailure())
                return;
        }
    }

    QList<QString> m_routes;
};

TEST_P(ScreenSweep, EveryScreenLeftByItsBackButtonWhileItComes) {
    sweep(Leaving::Back);
}

TEST_P(ScreenSweep, EveryScreenLeftByEscapeWhileItComes) {
    sweep(Leaving::Escape);
}

TEST_P(ScreenSweep, EveryScreenLeftForAnotherRouteWhileItComes) {
    sweep(Leaving::SecondRoute);
}

INSTANTIATE_TEST_SUITE_P(On, ScreenSweep, RouteJourney::devicesInShares(), deviceName);

/// The labels of a row that say something but cannot be seen: outside the row, of no size, or hidden behind its edge.
QStringList unseenTexts(Cell &cell) {
    QStringList unseen;
    for (const QWidget *child : cell.findChildren<QWidget *>()) {
        const auto *label = dynamic_cast<const Label *>(child);
        if (!label || label->text().trimmed().isEmpty() || !label->isVisibleTo(&cell))
            continue;
        const QRect inCell(label->mapTo(&cell, QPoint()), label->size());
        if (label->width() <= 0 || label->height() <= 0 || !cell.rect().intersects(inCell))
            unseen << label->text();
    }
    return unseen;
}

class CellSweep : public RouteJourney {};

TEST_P(CellSweep, EveryRegisteredRowKindIsMadeAndShownAndEveryRowInSightShowsItsTexts) {
    const QList<QString> routes = everyRoute(startWithSampleRoutes());
    ASSERT_FALSE(HasFatalFailure());
    QSet<QString> made;
    for (const QString &route : routes) {
        if (route.startsWith("kv://eventDirectory"))
            continue;
        SCOPED_TRACE(route.toStdString());
        KVQNavigator &navigator = KVQNavigator::sharedInstance();
        ASSERT_TRUE(waitUntil([&] { return !navigator.isNavigationControllerAnimating(); }));
        const auto opened = std::make_shared<std::optional<bool>>();
        navigator.open(route, [opened](bool success) { *opened = success; });
        ASSERT_TRUE(waitUntil([&] {
            return (opened->has_value() || Prompt::topmost()) && !navigator.isNavigationControllerAnimating();
        }));
        settle();
        for (ItemView *list : findAll<ItemView>()) {
            for (const QString &kind : list->registeredCellIdentifiers()) {
                SCOPED_TRACE(kind.toStdString());
                Cell *cell = list->dequeueCell(kind);
                cell->resize(list->width(), std::max(cell->sizeHint().height(), 44));
                cell->show();
                cell->grab();
                made << kind;
                delete cell;
            }
            // A row whose text came in the last turn is laid out before it is next drawn; a person sees it only then.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (Cell *cell : list->visibleCells()) {
                EXPECT_EQ(unseenTexts(*cell), QStringList())
                    << cell->reuseIdentifier().toStdString() << " in " << nameOf(visibleScreen());
            }
        }
        answerAlerts();
        returnToGuide();
        answerAlerts();
    }
    EXPECT_FALSE(made.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(On, CellSweep, testing::Values("phone", "tablet"), deviceName);

} // namespace
} // namespace qh::test
