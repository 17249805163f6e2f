#pragma once

#include "platform/Value.h"

namespace qh {

/// Reads the MECARD text of a scanned badge or business card: "MECARD:N:Doe,John;TEL:12;;".
struct KVQMeCardParser {
    /// The fields found, under "name", "phoneNumber", "email", "note", "website", "address", "organization", "title"
    /// and "twitter". Of a repeated field the last wins. Nothing without the marker or a name.
    static std::optional<Value::Object> parsedResultAsDictionaryForString(const QString &text);
};

} // namespace qh
