#pragma once

#include "platform/Error.h"
#include "platform/http/HttpMessage.h"

namespace qh {

/// The domain of a failing status. The code is the status, and the user info holds the two keys below.
inline const QString kRFConnectionErrorDomain = u"com.tallowmark.rivetframe"_s;
inline const QString kRFFailureReasonKey = u"failureReason"_s;
/// The body, as text.
inline const QString kRFErrorStringKey = u"errorString"_s;

/// How a blocking request ended.
struct Response {
    QByteArray body;
    HttpHeaders headers;
    /// 0 unless a whole reply arrived.
    int statusCode = 0;
    /// Absent for a success, and also after a cancel.
    MaybeError error;

    bool isSuccess() const { return statusCode >= 200 && statusCode < 400; }
    bool isError() const { return !isSuccess(); }
};

/// For basic authentication. They are sent only when both are present.
struct Credentials {
    MaybeText user;
    MaybeText password;
};

/// Requests that block their thread until the exchange has ended. Never use them on the main thread.
struct RFConnection {
    /// With the layer's placeholder user and password (`ServiceSettings`).
    static Response get(const QString &url);
    static Response get(const QString &url, const Credentials &credentials);
    static Response deleteResource(const QString &url, const Credentials &credentials = {});
    /// With the layer's placeholder user and password.
    static Response post(const QString &body, const QString &url);
    static Response post(const QString &body, const QString &url, const Credentials &credentials);
    static Response put(const QString &body, const QString &url, const Credentials &credentials = {});
    static Response sendRequest(HttpRequest request, const Credentials &credentials = {});

    /// A JSON request with the app's headers and this layer's time-out.
    static HttpRequest requestWithUrl(const QString &url, const QString &method);

    /// Ends every request that is under way, without waiting.
    static void cancelAllActiveConnections();

    /// 8 s at first.
    static Seconds timeout();
    static void setTimeout(Seconds timeout);
};

} // namespace qh
