/*
 * Gives a tappable thing two chances to open: the other application's URL is tried first, and only
 * if that fails does the fallback go to a presenter, which chooses the navigator call. The append
 * methods rewrite the fallback alone and in place, so they have to run before the intent does.
 */
#include "navigation/routes/LFURLIntent.h"

#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "model/RecordProtocols.h"
#include "navigation/KVQNavigator.h"
#include "platform/Device.h"
#include "platform/Port.h"
#include "platform/UrlOpener.h"

namespace qh {

void LFIntentPresenter::open(const QString &url, OpenCompletion completion) const {
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    navigator.open(url, std::move(completion));
    if (const auto container = navigator.slidingViewController();
        container && container->primaryViewControllerIsShown())
        container->hidePrimaryViewController();
}

void LFSidebarIntentPresenter::open(const QString &url, OpenCompletion completion) const {
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    // On a phone the navigator's callback carries no result, so the completion can only be told
    // true there. The other two branches hand the completion itself to the navigator.
    if (Device::isPhone())
        navigator.openNewRootViewControllerFromLeftController(url, [completion] { reportOpened(completion, true); });
    else if (navigator.urlMap()->shouldPresentUrlAsModal(url))
        LFIntentPresenter::open(url, std::move(completion));
    else
        navigator.branchViewControllerHierarchyWithUrl(url, std::move(completion));
}

LFURLIntent::LFURLIntent(const LFLaunchable &launchable)
    : appUrl(launchable.launchAppUrl()), fallbackUrl(launchable.launchUrl()) {}

bool LFURLIntent::isValid() const {
    return lf_hasText(appUrl) || lf_hasText(fallbackUrl);
}

void LFURLIntent::appendRoot() {
    if (fallbackUrl && fallbackUrl->startsWith(u"kv://"))
        fallbackUrl = lf_stringByAddingQueryParameters(*fallbackUrl, {{u"root"_s, "true"}});
}

void LFURLIntent::appendTitle(const MaybeText &title) {
    const std::optional<Url> route = Url::fromString(fallbackUrl);
    // The title is escaped so that an `&` or `=` inside it cannot be read as a further parameter.
    if (title && route && route->lf_isKvUrl() && !fallbackUrl->contains(u"&title="))
        fallbackUrl = lf_stringByAppendingQueryString(*fallbackUrl, u"title="_s + urlEscape(*title));
}

void LFURLIntent::appendString(const QString &text) {
    if (fallbackUrl)
        fallbackUrl->append(text);
}

void LFURLIntent::runActionWithPresenter(const LFIntentPresententation &presenter, OpenCompletion completion) {
    // With no application URL, or one that nothing opened, the presenter takes over and reports
    // the outcome itself. An intent without a fallback passes it an empty string, which `isValid`
    // lets callers rule out beforehand.
    if (lf_hasText(appUrl) && port<UrlOpener>().openUrl(*appUrl))
        reportOpened(completion, true);
    else
        presenter.open(fallbackUrl.value_or(QString()), std::move(completion));
}

} // namespace qh
