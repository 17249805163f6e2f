#pragma once

#include "platform/http/HttpTransfer.h"

namespace qh {

/// In the user info of the error for a failing status: that status.
inline const QString kHttpStatusCodeErrorKey = u"statusCode"_s;

/// Everything about a finished request. Here `error` also covers a failing status (`kUrlErrorBadServerResponse`) and
/// a body that cannot be read (`kUrlErrorCannotDecodeContentData`), so no error means success.
struct HttpReply : HttpResult {
    HttpRequest request;
    /// The decoded body, also of a failing status. Null when there is none.
    Value object;

    /// 0 when no response arrived.
    int statusCode() const { return response ? response->statusCode : 0; }
};

/// Judges a client's replies and decodes their bodies.
struct ResponseSerializer {
    /// Statuses from 200 to this one are successes.
    int lastAcceptableStatus = 299;
    /// None means any. An empty body is always acceptable.
    QStringList acceptableContentTypes;
    /// Nothing for a body that cannot be read. Without it, the body is left as it is.
    std::optional<Value> (*decode)(const QByteArray &body) = nullptr;

    /// Leaves the body in `HttpReply::body`.
    static ResponseSerializer data() { return {}; }
    /// Decodes an array or object.
    static ResponseSerializer json();
    /// Also decodes a bare text, number, boolean or null.
    static ResponseSerializer jsonAllowingFragments();

    /// Sets the reply's `object` and `error`.
    void apply(HttpReply &reply) const;
};

/// Decodes a picture; read it with `reply.object.unbox<QImage>()`, which is null for an empty body.
struct KVQImageResponseSerializer : ResponseSerializer {
    KVQImageResponseSerializer();
};

} // namespace qh
