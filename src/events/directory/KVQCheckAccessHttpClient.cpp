#include "events/directory/KVQCheckAccessHttpClient.h"

#include "events/directory/KVQEventDirectoryHttpClient.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {
namespace {

constexpr int kWrongCodeStatus = 403;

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
        completion(!reply.error && reply.object.isObject() ? reply.object : Value(),
                   reply.statusCode() == kWrongCodeStatus ? std::nullopt : reply.error);
    }));
}

} // namespace qh
