/*
 * Shows the theme's splash picture and fetches another when the theme's splash key changes.
 * m_splashKey is the key last asked for: viewWillAppear fetches if there is none yet, and a layout
 * pass fetches if it no longer matches. Separately, a launch item named in the query parameters is
 * held until the navigator has opened the URL, and is then opened in turn.
 */
#include "features/splash/KVQEventSplashController.h"

#include "database/DatabaseContexts.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "features/home/access/KVQLaunchItemAccessPolicy.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/ImageView.h"
#include "model/content/LaunchItem.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarColors.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"

namespace qh {

void KVQEventSplashController::loadSplashAssetsForEvent(Job completion) {
    const KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
    // The key is kept when the fetch starts, not when the picture comes, so layout passes in the
    // meantime do not ask for the same picture again.
    m_splashKey = theme.splashKey();
    // The completion comes first: it puts this screen in place, which then takes its picture.
    theme.fetchThemeableImageForKey(*m_splashKey, guarded(this, [this, completion](const Image &image) {
        if (completion)
            completion();
        // Asking for the view makes loadView run if it has not yet. Without that m_splashImageView
        // could still be null here, as when no completion put the screen in place.
        view();
        m_splashImageView->setImage(image);
    }));
}

void KVQEventSplashController::setQueryParams(const Value::Object &params) {
    m_forwardToLaunchItemOid = params.value(kTouchedLaunchItemOidKey).asText();
    m_screenShotOptions.lf_setupScreenShotOptions(params);
}

void KVQEventSplashController::navigatorDidOpenUrlString(const QString &) {
    // The exchange empties the oid as it is read, so the next URL opened does not forward to the
    // same item again.
    const auto item = LaunchItem::findInDatabaseQueue(currentEventDatabaseQueue(),
                                                      std::exchange(m_forwardToLaunchItemOid, std::nullopt));
    // An item that is not found, or that the policy does not admit, leaves the splash screen
    // showing.
    if (item && KVQLaunchItemAccessPolicy::admitsTo(item))
        KVQOpenUrl(item->launchUrl());
}

QWidget *KVQEventSplashController::loadView() {
    m_splashImageView = new ImageView({}, ContentMode::AspectFill);
    m_splashImageView->setObjectName(u"Event Splash Screen"_s);
    m_splashImageView->setBackgroundColor(style::kBackground);
    followTheme(this, [this] { applyBarColors(); });
    return m_splashImageView;
}

void KVQEventSplashController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    applyBarColors();
    if (!m_splashKey)
        loadSplashAssetsForEvent();
}

void KVQEventSplashController::viewDidAppear(bool) {
    m_screenShotOptions.lf_takeScreenShots();
    notifications().post(kEventSplashDidAppear);
}

void KVQEventSplashController::viewDidLayoutSubviews() {
    // Before the first fetch there is no key to compare, and loading is left to viewWillAppear or
    // to a direct call.
    if (m_splashKey && m_splashKey != KVQThemeEngine::sharedInstance().splashKey())
        loadSplashAssetsForEvent();
}

void KVQEventSplashController::applyBarColors() {
    // The bar belongs to the navigation controller and there may be none when the theme changes,
    // so viewWillAppear applies the colours again.
    if (NavigationController *stack = navigationController())
        applyThemeColors(stack->navigationBar());
}

} // namespace qh
