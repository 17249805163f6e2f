#pragma once

#include <QString>

#include <optional>

namespace qh {

/// `u"text"_s` is a QString that needs no allocation.
using namespace Qt::StringLiterals;

/// A text that may be absent, which is not the same as empty.
using MaybeText = std::optional<QString>;

} // namespace qh
