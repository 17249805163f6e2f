#pragma once

#include "platform/Value.h"

#include <initializer_list>
#include <span>

namespace qh {

/// Fills `%@`, `%d`, `%lu`, `%02d`, `%.2f`, `%p`, `%1$@`, `%%` and their like. A conversion without an argument stays
/// as it is, and arguments are never scanned, so patterns and values may both come from outside.
QString fillPattern(const QString &pattern, std::span<const Value> arguments);

/// What the formatter prints for an argument: the value, an enumerator's number, an object's address, or the object's
/// `description()`.
template <class T>
Value formatArgument(const T &argument) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<qint64>(argument);
    else if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>)
        return static_cast<qint64>(reinterpret_cast<quintptr>(argument));
    else if constexpr (requires { argument.has_value(); })
        return argument ? formatArgument(*argument) : Value();
    else if constexpr (std::is_convertible_v<T, Value>)
        return argument;
    else
        return argument.description();
}

template <class... Arguments>
QString formatText(const QString &pattern, const Arguments &...arguments) {
    const std::initializer_list<Value> values{formatArgument(arguments)...};
    return fillPattern(pattern, values);
}

} // namespace qh
