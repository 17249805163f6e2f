#pragma once

#include "platform/Value.h"

namespace qh {

/// Booleans to and from the texts that the databases hold.
struct KVQPrimitiveConversionHelper {
    /// Whether the text begins with "y", "t" or "1", in either case.
    static bool stringToBool(const MaybeText &text) {
        return text && !text->isEmpty() && QStringView(u"yt1").contains(text->front().toLower());
    }

    static QString boolToDbString(bool flag) { return flag ? u"1"_s : u"0"_s; }
};

/// A number as it is, a text's leading integer, and null for anything else.
inline Value lf_castToNumber(const Value &value) {
    if (value.isText())
        return value.toInteger();
    return value.isNumber() ? value : Value();
}

} // namespace qh
