#pragma once

#include "platform/Error.h"

namespace qh {

inline const QString kPropertyListErrorDomain = u"com.lanternfield.propertylist"_s;
/// The data is no property list.
inline constexpr int kPropertyListErrorUnreadable = 1;

/// The content of an XML or binary property list; nothing when it is malformed, with the reason in `error` if given.
std::optional<Value> parsePropertyList(const QByteArray &data, MaybeError *error = nullptr);
/// The XML form. Nulls and boxed values have none and are left out.
QByteArray propertyListData(const Value &value);

std::optional<Value> readPropertyList(const QString &path);
/// Replaces the file in one step.
MaybeError writePropertyList(const QString &path, const Value &value);

} // namespace qh
