/*
 * Adapts the base client to JSON:API by changing its serializers, and wraps and unwraps the `data`
 * object of such documents.
 */
#include "sync/http/LFJSONAPIHttpClient.h"

#include "sync/http/LFWebServices.h"

namespace qh {

LFJSONAPIHttpClient::LFJSONAPIHttpClient(const QString &baseUrl) : KVQBaseHttpClient(baseUrl) {
    const QString mediaType = u"application/vnd.api+json"_s;
    // The base constructor has already set "Accept" to plain JSON, so this must come after it.
    requestSerializer.headers.set(kHTTPHeaderKeyAccept, mediaType);
    responseSerializer = ResponseSerializer::jsonAllowingFragments();
    // The media type is added to the list that the new serializer brings. Appending before the
    // assignment above would lose it.
    responseSerializer.acceptableContentTypes.append(mediaType);
}

Value LFJSONAPIHttpClient::jsonAPIFormattedDictWithType(const QString &type, const Value::Object &attributes) {
    return Value::Object{{"data", Value::Object{{"type", type}, {"attributes", attributes}}}};
}

std::optional<Value::Object> LFJSONAPIHttpClient::attributeDictionaryFromResponseObject(const Value &object) {
    return object["data"]["attributes"].asObject();
}

std::optional<Value::Object> LFJSONAPIHttpClient::linksDictionaryFromResponseObject(const Value &object) {
    return object["data"]["links"].asObject();
}

} // namespace qh
