#pragma once

#include "platform/Error.h"

namespace qh {

/// The content of an XML or binary property list; nothing when it is malformed.
std::optional<Value> parsePropertyList(const QByteArray &data);
/// The XML form. Nulls and boxed values have none and are left out.
QByteArray propertyListData(const Value &value);

std::optional<Value> readPropertyList(const QString &path);
/// Replaces the file in one step.
MaybeError writePropertyList(const QString &path, const Value &value);

} // namespace qh
