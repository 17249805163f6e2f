#include "navigation/web/KVQEditProfileWebViewController.h"

#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "kit/containers/Bars.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/event/GameActions.h"
#include "model/users/User.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "sync/http/KVQWebServiceClientHelper.h"

#include <QUrl>

namespace qh {
namespace {

QString userPageUrl(const QString &page) {
    return formatText(u"%@/user/%@?access_token=%@&app_view=true&redirect_uri=%@kvwebviewdone"_s,
                      KVQWebServiceClientHelper::accountsUrl(), page,
                      lf_stringByEncodingURLParameter(KVQUserToken().value_or(QString())),
                      urlEscape(appUrlScheme().value_or(QString())));
}

} // namespace

ViewControllerPtr KVQEditProfileWebViewController::accountScreen() {
    const auto screen = std::make_shared<KVQWebViewController>(userPageUrl(u"edit"_s));
    screen->setTitle(QuillhavenStrings::EditAccount());
    return screen;
}

ViewControllerPtr KVQEditProfileWebViewController::profileScreen(const MaybeText &linkTo) {
    QString url = userPageUrl(u"profile"_s);
    if (lf_hasText(linkTo))
        url += u"&link_to="_s + urlEscape(*linkTo);
    const auto screen = std::make_shared<KVQEditProfileWebViewController>(url);
    screen->setTitle(QuillhavenStrings::EditProfile());
    return screen;
}

void KVQEditProfileWebViewController::viewDidLoad() {
    KVQWebViewController::viewDidLoad();
    NavigationItem &item = webViewContainer()->navigationBar()->topItem();
    item.setRightBarButtonItem(doneButtonWithTarget(this, [this] { saveChanges(); }));
    item.setLeftBarButtonItem(cancelButtonWithTarget(this, [this] { webViewDidTapDone(); }));
    port<GameActions>().actionOccured(GameTrigger::ViewYourProfile, Event::selectedEvent());
}

void KVQEditProfileWebViewController::saveChanges() {
    webViewContainer()->webView()->evaluateScript(u"$('form.settings').submit()"_s);
}

void KVQEditProfileWebViewController::webViewDidFinishLoad() {
    WebView *webView = webViewContainer()->webView();
    if (QUrl(webView->url()).host() == QUrl(KVQWebServiceClientHelper::accountsUrl()).host())
        webView->evaluateScript(
            u"$('form.settings .buttons, form > hr:last-of-type').css({position:'absolute', left: '-9999px'})"_s);
}

} // namespace qh
