#include "navigation/web/KVQTwitterWebViewController.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/KVQSettingsHelper.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

QString postsUrl() {
    const QString home = u"https://mobile.twitter.com/"_s;
    if (MaybeText account = KVQSettingsHelper::settingValueForName(u"default_inbound_twitter_user"_s))
        return home + lf_stringByEncodingURLParameter(account->remove(u'@'));
    if (const MaybeText search = KVQSettingsHelper::settingValueForName(u"default_inbound_twitter_query"_s))
        return home + u"search?q="_s + lf_stringByEncodingURLParameter(*search);
    return home;
}

} // namespace

KVQTwitterWebViewController::KVQTwitterWebViewController() : KVQWebViewController(postsUrl()) {
    setTitle(QuillhavenStrings::TwitterViewTitle());
}

void KVQTwitterWebViewController::logMetricPageView() {
    const QString page = u"event_twitter_tweets"_s;
    KVQMetricsManager::sharedInstance().pageView(page, KVQMetricsManager::dictionaryWithTitle(page, {}));
}

} // namespace qh
