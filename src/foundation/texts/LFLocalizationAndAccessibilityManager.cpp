/*
 * Defines one function for each entry of the pair list, and each call looks up the text afresh and
 * joins it to its fixed identifier.
 */
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"

#include "foundation/texts/QuillhavenStrings.h"

namespace qh::LFLocalizationAndAccessibilityManager {
namespace {

// Takes the accessor, not a text, so `QH_PAIR` can pass the bare name from the list.
LFLocalizationAndAccessibility makePair(QString (*text)(), const char *identifier) {
    return {text(), QString::fromUtf8(identifier)};
}

} // namespace

#define QH_PAIR(name, text, identifier)                                                                                \
    LFLocalizationAndAccessibility name() {                                                                            \
        return makePair(QuillhavenStrings::text, identifier);                                                          \
    }
#include "foundation/texts/AccessibilityPairs.def"

} // namespace qh::LFLocalizationAndAccessibilityManager
