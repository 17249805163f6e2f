#pragma once

#include "foundation/texts/LFLocalizationAndAccessibility.h"

namespace qh {

#define QH_IDENTIFIER(name, value) inline constexpr char name[] = value;
#include "foundation/texts/AccessibilityIdentifiers.def"
#undef QH_IDENTIFIER

/// The ready-made pairs, one for each element of the interface.
namespace LFLocalizationAndAccessibilityManager {

#define QH_PAIR(name, text, identifier) LFLocalizationAndAccessibility name();
#include "foundation/texts/AccessibilityPairs.def"
#undef QH_PAIR

} // namespace LFLocalizationAndAccessibilityManager
} // namespace qh
