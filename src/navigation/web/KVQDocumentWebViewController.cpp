#include "navigation/web/KVQDocumentWebViewController.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/content/Asset.h"
#include "navigation/screens/BarButtons.h"
#include "sync/assets/KVQAssetHttpClient.h"

#include <QMimeDatabase>
#include <QUrl>

namespace qh {
namespace {

bool webViewCanShow(const QString &path) {
    static const QStringList types{"text/html",  "text/plain", "application/pdf", "image/png",
                                   "image/jpeg", "image/gif",  "image/svg+xml",   "image/webp"};
    return types.contains(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name());
}

} // namespace

void KVQDocumentWebViewController::setQueryParams(const Value::Object &params) {
    KVQWebViewController::setQueryParams(params);
    m_asset = Asset::findInDatabaseQueue(currentEventDatabaseQueue(), queryParam(u"assetOid"_s));
}

void KVQDocumentWebViewController::parseQueryParamsAndDoSetup() {
    const MaybeText name = lf_hasVisibleText(m_asset->name) ? m_asset->name : m_asset->caption;
    setTitle(lf_hasVisibleText(name) ? *name : QuillhavenStrings::DocumentTitle());
}

void KVQDocumentWebViewController::loadContent() {
    m_exportItem = exportButtonWithTarget(this, [this] { offerToOtherApps(m_exportItem->anchor()); });
    m_exportItem->setEnabled(false);
    webViewContainer()->navigationBar()->topItem().setRightBarButtonItem(m_exportItem);

    KVQAssetHttpClient::sharedInstance().fetchOriginalAsset(
        m_asset, guarded(this, [this](const QByteArray &, const QString &path, const Asset::Ptr &) { showFile(path); }),
        guarded(this, [this](const Error &error, const QString &) { explainFailure(error); }));
}

void KVQDocumentWebViewController::showFile(const QString &path) {
    m_path = path;
    m_exportItem->setEnabled(true);
    if (webViewCanShow(path))
        webViewContainer()->webView()->load(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    else
        showPlaceholder();
}

void KVQDocumentWebViewController::showPlaceholder() {
    auto *icon = new ImageView(Image::glyph(u"file-document"_s, 72));
    icon->setTintColor(style::kPlaceholder);
    auto *name = new Label(title(), style::mediumFont(18), style::kText, 3);
    name->setAlignment(Qt::AlignCenter);
    auto *button = Button::filled(QuillhavenStrings::DocumentOpenInAnotherApp());
    button->tapped.connect(this, [this, button] { offerToOtherApps(button); });
    webViewContainer()->showInPlaceOfPage(
        column({centered(icon), name, space(8), centered(button)}).spacing(12).toWidget());
}

void KVQDocumentWebViewController::offerToOtherApps(QWidget *anchor) {
    m_interactionManager.presentOpenFile(m_path, anchor);
}

bool KVQDocumentWebViewController::webViewShouldStartLoad(const WebRequest &request) {
    const QUrl url(request.url);
    if (url.isLocalFile()) // A document may not lead to any other file.
        return url.toLocalFile() == m_path;
    const std::optional<Url> link = Url::fromString(request.url);
    if (link && link->lf_isWebUrl() && request.cause == WebRequest::Cause::Link) {
        mainQueue().async(this, [request] { KVQOpenUrl(request.url); });
        return false;
    }
    return KVQWebViewController::webViewShouldStartLoad(request);
}

} // namespace qh
