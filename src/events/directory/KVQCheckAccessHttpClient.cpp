#include "events/directory/KVQCheckAccessHttpClient.h"

#include "events/directory/KVQEventDirectoryHttpClient.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "sync/http/KVQWebServiceClientHelper.h"

#include <QUrl>

namespace qh {
namespace {

constexpr int kWrongCodeStatus = 403;

/// Whether an answer opens the event: it gives the web address of its database and its secret. An address that leads
/// nowhere the app downloads from, or none, would take the place of the one that the event keeps.
bool opensEvent(const Value &reply) {
    const MaybeText address = outside::id(reply["database_url"]);
    const QUrl url(address.value_or(QString()), QUrl::StrictMode);
    const bool isWeb =
        url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s) && !url.host().isEmpty();
    return isWeb && outside::id(reply["event_secret"]).has_value();
}

} // namespace

QString KVQCheckAccessHttpClient::pathForEvent(const Event &event) {
    return KVQEventDirectoryHttpClient::pathForEventOid(lf_coalesceString(event.oid)) + u"/check_access"_s;
}

void KVQCheckAccessHttpClient::checkAccessForEvent(const Event &event, const QString &password, Completion completion) {
    KVQBaseHttpClient client(KVQWebServiceClientHelper::plinthworksUrl());
    // This one request is a plain form, without the app's headers.
    const HttpRequest request{.method = u"POST"_s,
                              .url = client.absoluteUrl(pathForEvent(event)),
                              .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                              .body = "short_code=" + lf_stringByEncodingURLParameter(password).toUtf8()};
    client.enqueue(client.operationWithRequest(request, [completion = std::move(completion)](const HttpReply &reply) {
        completion(!reply.error && opensEvent(reply.object) ? reply.object : Value(),
                   reply.statusCode() == kWrongCodeStatus ? std::nullopt : reply.error);
    }));
}

} // namespace qh
