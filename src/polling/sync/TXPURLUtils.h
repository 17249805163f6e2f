#pragma once

#include "platform/http/HttpMessage.h"

namespace qh {

/// The addresses of the live-polling service.
struct TXPURLUtils {
    /// The interface root, ending in "/".
    static QString basePath();
    static void setBasePath(const QString &path);
    /// Scheme, host and port of the base path.
    static QString rootPath();
    static QString URLWithPath(const QString &relativePath);
    /// A reference beginning "http" stays as it is; any other is taken from the root path.
    static QString imageURLWithPath(const QString &reference);
    /// A GET with the time-out of the module, and the bearer token when there is one.
    static HttpRequest requestWithURL(const QString &url, const MaybeText &rat);
    /// Whether a request to the address may carry the respondent's token: only to the service's own origin.
    static bool isServiceOrigin(const QString &url);
    static QString string(const QString &text, const QString &component);
};

inline const QString TXP_API_PATH_SURVEY = u"api/survey"_s;

} // namespace qh
