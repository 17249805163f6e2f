#pragma once

#include "platform/http/HttpMessage.h"

namespace qh {

inline const QString kHTTPHeaderKeyUserAgent = u"User-Agent"_s;
inline const QString kHTTPHeaderKeyUDID = u"Udid"_s;
inline const QString kHTTPHeaderKeyLanternFieldRelease = u"LanternField-Release"_s;
inline const QString kHTTPHeaderKeyAccept = u"Accept"_s;
inline const QString kHTTPHeaderKeyContentType = u"Content-Type"_s;

inline const QString kJsonMediaType = u"application/json"_s;

/// How the app identifies itself to the services. In names and versions, "-" stands for each space.
struct LFWebServices {
    static QString clientDeviceUDID();
    static MaybeText clientAppName();
    static MaybeText clientAppVersion();
    static QString clientDeviceModel();
    static QString clientDeviceSystemVersion();
    static QString clientUserAgent();
    static MaybeText apiReleaseVersion();

    /// "User-Agent", "Udid" and "LanternField-Release".
    static HttpHeaders standardHeaderFields();

    /// The selected event's sync URL.
    static MaybeText baseSyncUrl();
};

} // namespace qh
