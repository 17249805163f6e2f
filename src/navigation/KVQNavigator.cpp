/*
 * Takes a URL string from request to screen. open() announces it, refuses it while the stack is
 * moving, and settles mail and web addresses before the route logic begins. A route then passes a
 * wait for a launching event, a switch to another event and a top screen that may absorb it, and
 * only after these does openRoute() ask the URL map for an action or a controller. show() finally
 * pops to, presents or pushes that controller. The completion goes along with the request, and the
 * step that ends the request reports or passes it on.
 */
#include "navigation/KVQNavigator.h"

#include "database/DatabaseContexts.h"
#include "events/launch/EventShell.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "kit/controllers/Window.h"
#include "model/event/Event.h"
#include "model/places/ImageMapRoute.h"
#include "navigation/routes/LFEventLaunchIntent.h"
#include "navigation/screens/ScreenProtocols.h"
#include "navigation/web/KVQWebController.h"
#include "navigation/web/KVQWebViewController.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/UrlOpener.h"

// The way from a route to its screen. The containers and the stack are in KVQNavigatorContainers.cpp.

namespace qh {
namespace {

/// Never destroyed at exit, when screens can no longer be.
std::unique_ptr<KVQNavigator> &sharedNavigator() {
    static auto &navigator = *new std::unique_ptr<KVQNavigator>;
    return navigator;
}

/// What tells the screen of its route; empty when it does not care.
Job didOpenBlock(const ViewControllerPtr &controller, const QString &url) {
    const auto delegate = std::dynamic_pointer_cast<KVQNavigatorDelegate>(controller);
    if (!delegate)
        return {};
    return guarded(delegate, [delegate = delegate.get(), url] { delegate->navigatorDidOpenUrlString(url); });
}

void tellDidOpen(const ViewControllerPtr &controller, const QString &url) {
    if (const Job didOpen = didOpenBlock(controller, url))
        didOpen();
}

/// Gives the screen the route's query. False when it refuses that.
bool prepare(ViewController &controller, const Url &route) {
    auto *receiver = dynamic_cast<KVQAcceptsQueryParams *>(&controller);
    if (!receiver)
        return true;
    // A route without a query still hands over an empty object. The check below judges what was
    // just set, so this has to come first, and a refused screen never gets as far as its setup.
    receiver->setQueryParams(route.queryParameters().value_or(Value::Object()));
    if (!receiver->hasValidQueryParams())
        return false;
    receiver->parseQueryParamsAndDoSetup();
    return true;
}

/// A place on a floor plan is shown on that plan.
Url redirected(const Url &route) {
    if (!isImageMapDetailUrl(route))
        return route;
    // When the built address does not parse, the route goes on as it came.
    return Url::fromString(
               KVQMapLocationOidUrl(route.queryParameters().value_or(Value::Object()).value(u"oid"_s).toText()))
        .value_or(route);
}

} // namespace

Window *getRootWindow() {
    return Window::current();
}

KVQNavigator &KVQNavigator::sharedInstance() {
    // Made on first use, and again after releaseSharedInstance(), so a reference must not be kept
    // across that call.
    if (!sharedNavigator())
        sharedNavigator() = std::make_unique<KVQNavigator>();
    return *sharedNavigator();
}

void KVQNavigator::releaseSharedInstance() {
    sharedNavigator().reset();
}

KVQNavigator::KVQNavigator() = default;

KVQNavigator::~KVQNavigator() = default;

void KVQNavigator::setUrlMap(std::shared_ptr<KVQUrlMap> map) {
    // A null map becomes an empty one, because openRoute() and show() use m_urlMap without a
    // check.
    m_urlMap = map ? std::move(map) : std::make_shared<KVQUrlMap>();
}

ViewControllerPtr KVQNavigator::open(const QString &url, OpenCompletion completion) {
    logDebug(">>> URL is %@", url);
    willOpen.notify(url);
    // A refused request is not queued. The flag is up from willShow() to didShow(), and a caller
    // that still wants the screen has to ask again.
    if (m_isNavigationControllerAnimating) {
        reportOpened(completion, false);
        return nullptr;
    }

    const std::optional<Url> route = Url::fromString(url);
    // Text that does not parse comes in here too, since blanks around an address may be the cause;
    // the trimmed copy gets its own try below. A parsed route that is neither mail nor web leaves
    // the block and goes on as a route.
    if (!route || !route->lf_isKvUrl()) {
        const QString address = url.trimmed();
        m_url = url;
        if (address.startsWith(u"mailto:", Qt::CaseInsensitive)) {
            reportOpened(completion, port<UrlOpener>().openUrl(address));
            return nullptr;
        }
        if (const std::optional<Url> parsed = Url::fromString(address); parsed && parsed->lf_isWebUrl()) {
            const auto browser = std::make_shared<KVQWebController>(address);
            presentModally(browser);
            reportOpened(completion, true);
            return browser;
        }
    }
    // Refused only now, when the text has also failed as a mail and a web address. Below this
    // point the route can be dereferenced.
    if (!route) {
        reportOpened(completion, false);
        return nullptr;
    }
    if (route->lf_isKvUrl() && port<EventShell>().isLaunchingEvent()) {
        // The guide takes the place of every screen when it comes up, so the route waits for it.
        m_urlToOpenAfterEventLaunch = url;
        // True means accepted here: the screen itself comes later.
        reportOpened(completion, true);
        return nullptr;
    }
    // The event is checked first, so a route for another event is not absorbed by a screen of the
    // current one. Either call sees to the report itself when it answers true, and both take the
    // completion by reference, so it is still whole for openRoute().
    if (switchesEventFor(*route, completion) || topScreenTakesOver(*route, completion))
        return nullptr;
    return openRoute(redirected(*route), std::move(completion));
}

bool KVQNavigator::switchesEventFor(const Url &route, const OpenCompletion &completion) {
    const Value::Object query = route.queryParameters().value_or(Value::Object());
    const MaybeText eventOid = query.value(u"eventOid"_s, query.value(u"event_oid"_s)).asText();
    if (!lf_hasText(eventOid) || eventOid == Event::selectedEventOid())
        return false;

    const QString &url = route.absoluteString();
    if (KVQFeatureFlags::enableLoginUpdate()) {
        // The member keeps the intent alive after this method returns, and the local pointer keeps
        // it through the call even if the member is replaced meanwhile.
        const auto intent = m_eventLaunchIntent = std::make_shared<LFEventLaunchIntent>(*eventOid);
        // The capture copies the text behind url, which is a reference into a route that may be
        // gone when the answer comes.
        intent->runActionWithPresenter(LFIntentPresenter(), guarded(this, [=, this](bool isSwitching) {
                                           if (isSwitching)
                                               m_urlToOpenAfterEventLaunch = url;
                                           reportOpened(completion, isSwitching);
                                       }));
        return true;
    }
    // An event that is not in the database does not stop the route, which then opens in the
    // current event.
    const Event::Ptr event = Event::findInDatabaseQueue(applicationDatabaseQueue(), eventOid);
    if (!event)
        return false;
    // Stored before the launch starts, so that it is in place however soon the launch ends.
    m_urlToOpenAfterEventLaunch = url;
    port<EventShell>().launchEvent(event, [completion] { reportOpened(completion, false); });
    return true;
}

bool KVQNavigator::topScreenTakesOver(const Url &route, const OpenCompletion &completion) {
    const ViewControllerPtr top = topViewController();
    const QString host = route.host().value_or(QString());
    const Value::Object query = route.queryParameters().value_or(Value::Object());

    if (const auto *page = dynamic_cast<RecordPage *>(top.get()); page && host.contains(u"detail")) {
        const auto showsRecordOf = [&](const QString &tableKey) {
            return query.contains(tableKey) &&
                   page->showsRecord(query.value(tableKey).toText(), query.value(u"oid"_s).toText());
        };
        // Either key may name the table. With table=a&oid=7 on a page that shows record 7 of a,
        // nothing new opens: the report is false, yet the page still hears of the route.
        if (showsRecordOf(u"table"_s) || showsRecordOf(u"tableName"_s)) {
            reportOpened(completion, false);
            tellDidOpen(top, route.absoluteString());
            return true;
        }
    }
    if (auto *directory = dynamic_cast<AttendeeDirectoryPage *>(top.get()); directory && host.contains(u"attendee")) {
        directory->setQueryParams(query);
        tellDidOpen(top, route.absoluteString());
        reportOpened(completion, true);
        return true;
    }
    return false;
}

ViewControllerPtr KVQNavigator::openRoute(const Url &route, OpenCompletion completion) {
    const QString &url = route.absoluteString();
    // This copy holds the map while it works, even if an action sets another one.
    const std::shared_ptr<KVQUrlMap> map = m_urlMap;
    if (map->hasActionForUrl(url)) {
        map->runActionForUrl(url, completion);
        return nullptr;
    }
    const ViewControllerPtr controller = map->controllerForUrl(url, [this] { return viewControllers(); });
    // Both refusals come before the stack is touched, so a failed route leaves it as it was.
    if (!controller || !prepare(*controller, route)) {
        reportOpened(completion, false);
        return nullptr;
    }
    show(controller, url, std::move(completion));
    return controller;
}

void KVQNavigator::show(const ViewControllerPtr &controller, const QString &url, OpenCompletion completion) {
    const Job didOpen = didOpenBlock(controller, url);
    if (!m_navController) {
        m_url = url;
        pushViewController(controller, url, didOpen);
        // The push builds the stack on a phone. On a tablet it cannot, and the report is then
        // false.
        reportOpened(completion, m_navController != nullptr);
        return;
    }

    auto *page = dynamic_cast<KVQMetricPageViewProtocol *>(controller.get());
    // Reopening the visible screen moves nothing, so its page view is logged here.
    if (page && controller == visibleViewController())
        page->logMetricPageView();

    if (viewControllers().contains(controller)) {
        m_url = url;
        popToViewController(controller, didOpen);
        reportOpened(completion, true);
    } else if (m_urlMap->shouldPresentUrlAsModal(url)) {
        // A modal screen is not on the stack, so m_url keeps the route beneath it.
        presentModally(controller, didOpen);
        reportOpened(completion, true);
    } else {
        m_url = url;
        pushViewController(controller, url, didOpen);
        // Queued after the push, which may finish an earlier transition whose didShow() would
        // otherwise report this route too soon.
        m_openUrlCompletions.append(std::move(completion));
    }
}

void KVQNavigator::presentModally(const ViewControllerPtr &controller, Job completion) {
    const Window *window = getRootWindow();
    if (const ViewControllerPtr presenter = window ? window->topmostViewController() : nullptr)
        presenter->present(controller, true, std::move(completion));
}

void KVQNavigator::dismissWebAuthControllerIfShowing() {
    const auto screen = std::dynamic_pointer_cast<KVQWebViewController>(visibleViewController());
    if (screen && screen->isSignInScreen())
        screen->webViewShouldClose();
}

} // namespace qh
