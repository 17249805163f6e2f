#pragma once

#include "platform/Text.h"

#include <QColor>

namespace qh {

/// The opaque colour of "r,g,b", each 0 to 255; nothing unless there are exactly three parts.
std::optional<QColor> colorWithRGBString(const MaybeText &text);
/// The colour of "r,g,b,a", with an alpha of 0 to 1; nothing unless there are exactly four parts.
std::optional<QColor> colorWithRGBAString(const MaybeText &text);

} // namespace qh
