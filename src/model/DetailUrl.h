#pragma once

#include "platform/Text.h"

namespace qh {

/// The route of a record's page; absent unless both have text. A place on a floor plan opens that plan, which takes a
/// look into the selected event's database, so it is not for database jobs.
MaybeText KVQDetailUrl(const MaybeText &tableName, const MaybeText &oid);

/// The route of a floor plan that shows the place.
QString KVQMapLocationOidUrl(const QString &locationOid);

/// The route of a record's page from outside the app: it has the application's scheme and names the selected event.
MaybeText KVQDetailUrlExternal(const MaybeText &tableName, const MaybeText &oid);

} // namespace qh
