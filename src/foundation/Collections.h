#pragma once

#include "platform/Value.h"

#include <algorithm>
#include <functional>

namespace qh {

inline bool lf_isArrayWithItems(const Value &value) {
    return !value.toArray().isEmpty();
}

template <class List>
bool lf_containsIndex(const List &list, qsizetype index) {
    return index >= 0 && index < std::ssize(list);
}

/// The element, or nothing when the index is out of range.
template <class List>
std::optional<typename List::value_type> lf_objectAtIndex(const List &list, qsizetype index) {
    return lf_containsIndex(list, index) ? std::optional(list[index]) : std::nullopt;
}

namespace detail {

template <class T>
auto presentElement(T value) {
    return std::optional<T>(std::move(value));
}
template <class T>
auto presentElement(std::optional<T> value) {
    return value;
}
template <class T>
auto presentElement(std::shared_ptr<T> object) {
    return object ? std::optional(std::move(object)) : std::nullopt;
}

} // namespace detail

/// The transform's results, in order. Absent optionals and null shared pointers are left out.
template <class List, class Transform>
auto lf_map(const List &list, Transform transform) {
    using Result = typename decltype(detail::presentElement(std::invoke(transform, *list.begin())))::value_type;
    QList<Result> results;
    results.reserve(std::ssize(list));
    for (const auto &element : list) {
        if (auto result = detail::presentElement(std::invoke(transform, element)))
            results.append(std::move(*result));
    }
    return results;
}

template <class List, class Predicate>
List lf_filter(const List &list, Predicate accepts) {
    List results;
    results.reserve(list.size());
    std::ranges::copy_if(list, std::back_inserter(results), accepts);
    return results;
}

/// Indexes the items by a text of theirs. Items without one are left out; of two that share it the later wins.
template <class List, class Key>
auto lf_dictionaryWithItems(const List &items, Key keyOf) {
    QMap<QString, typename List::value_type> index;
    for (const auto &item : items) {
        if (const MaybeText key = std::invoke(keyOf, item))
            index.insert(*key, item);
    }
    return index;
}

inline Value::Object lf_dictionaryByRemovingObjectsForKeys(Value::Object object, const QStringList &keys) {
    for (const QString &key : keys)
        object.remove(key);
    return object;
}

/// Stores the text; anything else is stored as the empty text.
inline void lf_setString(Value::Object &object, const Value &text, const QString &key) {
    object.insert(key, text.asText().value_or(QString()));
}

/// Stores the flag when there is one.
inline void lf_setBool(Value::Object &object, std::optional<bool> flag, const QString &key) {
    if (flag)
        object.insert(key, *flag);
}

} // namespace qh
