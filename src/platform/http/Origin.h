#pragma once

#include <QUrl>

namespace qh {

/// The port that a URL without one reaches: 80 for http and ws, 443 for https and wss, -1 for other schemes.
int defaultPortOfScheme(const QString &scheme);

/// Whether two URLs lead to the same server, so that what may go to one may go to the other: the same scheme, the
/// same host without regard to case, and the same port, where a URL without one has its scheme's default. A URL
/// without a host has no origin and is the same as none.
bool isSameOrigin(const QUrl &one, const QUrl &other);

} // namespace qh
