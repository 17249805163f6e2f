/*
 * Two URLs share an origin when scheme, host and effective port agree. A missing port is filled in
 * from the scheme, so https without a port matches 443 but not 8443.
 */
#include "platform/http/Origin.h"

namespace qh {

int defaultPortOfScheme(const QString &scheme) {
    const QString name = scheme.toLower();
    if (name == u"http" || name == u"ws")
        return 80;
    if (name == u"https" || name == u"wss")
        return 443;
    return -1;
}

bool isSameOrigin(const QUrl &one, const QUrl &other) {
    if (!one.isValid() || !other.isValid() || one.host().isEmpty() || other.host().isEmpty())
        return false;
    // Where the scheme has no known default, two URLs without ports both get -1 and still match.
    return one.scheme().compare(other.scheme(), Qt::CaseInsensitive) == 0 &&
           one.host().compare(other.host(), Qt::CaseInsensitive) == 0 &&
           one.port(defaultPortOfScheme(one.scheme())) == other.port(defaultPortOfScheme(other.scheme()));
}

} // namespace qh
