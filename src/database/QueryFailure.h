#pragma once

#include "platform/Text.h"

namespace qh {

class KVQDatabase;

inline const QString kFindErrorTag = u"findObjectsOfClass SQL Error"_s;
inline const QString kMaxValueErrorTag = u"maxValueOfProperty:inDatabase: SQL Error"_s;

/// Logs the failure of the connection's last query, if it failed, and reports it under the tag.
void reportQueryFailure(const KVQDatabase &db, const QString &tag);

} // namespace qh
