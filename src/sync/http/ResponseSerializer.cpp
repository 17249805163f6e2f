/*
 * Judges a finished reply by its content type, its body and its status, and leaves the decoded
 * value and at most one error in it. The decoders return nothing for a body they cannot read and a
 * null value for one that is validly empty; apply relies on that difference. The factories and the
 * image serializer merely choose the accepted types and the decoder.
 */
#include "sync/http/ResponseSerializer.h"

#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/texts/HttpStatusTexts.h"
#include "platform/Format.h"
#include "platform/http/UrlError.h"

namespace qh {
namespace {

std::optional<Value> decodeJson(const QByteArray &body) {
    // Some services answer a lone blank when they have nothing to say.
    if (body == " ")
        return Value();
    const Value object = jsonObject(body);
    return object.isNull() ? std::nullopt : std::optional(object);
}

// The brackets make a bare value readable as an array of one: 5 becomes [5] and yields 5. A body
// such as 1,2 would give two elements and is turned down, and a blank one gives none, which yields
// null.
std::optional<Value> decodeJsonFragment(const QByteArray &body) {
    const auto elements = jsonObject('[' + body + ']').asArray();
    if (!elements || elements->size() > 1)
        return std::nullopt;
    return elements->value(0);
}

std::optional<Value> decodeImage(const QByteArray &body) {
    const QImage image = outside::picture(body);
    return image.isNull() ? std::nullopt : std::optional(Value::boxing(image));
}

Error statusError(int status) {
    return {kUrlErrorDomain,
            kUrlErrorBadServerResponse,
            formatText("Request failed: %@ (%d)", stringWithResultCode(status).trimmed(), status),
            {{kHttpStatusCodeErrorKey, status}}};
}

} // namespace

ResponseSerializer ResponseSerializer::json() {
    return {.acceptableContentTypes = {u"application/json"_s, u"text/json"_s, u"text/javascript"_s},
            .decode = decodeJson};
}

ResponseSerializer ResponseSerializer::jsonAllowingFragments() {
    return {.acceptableContentTypes = json().acceptableContentTypes, .decode = decodeJsonFragment};
}

void ResponseSerializer::apply(HttpReply &reply) const {
    if (reply.error)
        return;

    // Starts as a present null, so an empty body passes whatever its type. Only an absent value
    // means that the body could not be read.
    std::optional<Value> object = Value();
    if (!reply.body.isEmpty()) {
        if (!acceptableContentTypes.isEmpty() && !acceptableContentTypes.contains(reply.response->mimeType()))
            object.reset();
        else if (decode)
            object = decode(reply.body);
    }
    // Set before the status is judged, so that callers can read the explanation a service sends
    // with a failing status.
    reply.object = object.value_or(Value());

    // A failing status takes precedence over an unreadable body. A missing response counts as
    // status 0 and fails here too.
    if (reply.statusCode() < 200 || reply.statusCode() > lastAcceptableStatus)
        reply.error = statusError(reply.statusCode());
    else if (!object)
        reply.error = urlError(kUrlErrorCannotDecodeContentData);
}

KVQImageResponseSerializer::KVQImageResponseSerializer() {
    for (const char *subtype : {"png", "x-png", "jpeg", "pjpeg", "gif", "tiff", "bmp", "x-bmp", "ico", "x-icon"})
        acceptableContentTypes.append(u"image/"_s + QLatin1StringView(subtype));
    decode = decodeImage;
}

} // namespace qh
