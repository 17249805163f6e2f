#include "support/app/AppTest.h"

#include "app/Quillhaven.h"
#include "model/event/Event.h"
#include "navigation/KVQNavigator.h"
#include "navigation/containers/KVQSlidingViewController.h"
#include "platform/Clock.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/http/ServiceSettings.h"

namespace qh::test {

AppTest::AppTest() {
    EXPECT_EQ(ServiceSettings::setServiceOrigin(services.origin()), std::nullopt);
    m_clockDriver.callOnTimeout([] { Clock::advance(100ms); });
    m_clockDriver.start(10ms);
}

void AppTest::launch(const LaunchOptions &options) {
    app.didFinishLaunchingWithOptions(options);
}

void AppTest::start() {
    launch();
    ASSERT_TRUE(sees("directory_event_cell"));
    ASSERT_TRUE(doesNotSee("Loading..."));
}

void AppTest::openSampleEvent() {
    tap(services.eventRecord().value("name").toText());
    waitForGuide();
}

void AppTest::startInSampleEvent() {
    start();
    openSampleEvent();
}

void AppTest::waitForGuide() {
    ASSERT_TRUE(waitUntil([] { return Quillhaven::sharedInstance().eventBackgroundManager()->isRunning(); }));
    settle();
}

void AppTest::openSideMenu() {
    if (Device::isPhone() && !KVQNavigator::sharedInstance().slidingViewController()->isOpen())
        tap("Sidebar Bar Button");
    ASSERT_TRUE(sees("sidebar_table_view"));
}

void AppTest::signIn(const QString &ident) {
    std::optional<bool> succeeded;
    const QString code = services.authorizationCode(ident, Event::selectedEventOid().value_or(QString()));
    User::currentUser()->httpClient()->fetchAndPersistTokenForCode(code, [&](bool success) { succeeded = success; });
    ASSERT_TRUE(waitUntil([&] { return succeeded.has_value(); }));
    ASSERT_TRUE(*succeeded);
}

bool AppTest::open(const QString &route) {
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    EXPECT_TRUE(waitUntil([&] { return !navigator.isNavigationControllerAnimating(); }));
    const auto opened = std::make_shared<std::optional<bool>>();
    navigator.open(route, [opened](bool success) { *opened = success; });
    return waitUntil([&] { return opened->has_value(); }) && **opened;
}

} // namespace qh::test
