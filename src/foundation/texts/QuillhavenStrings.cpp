#include "foundation/texts/QuillhavenStrings.h"

#include "foundation/texts/Localization.h"

namespace qh {
namespace {

/// Takes plain literals, which keeps each of the hundreds of accessors down to a single call.
QString lookUp(const char *key, const char *english = "") {
    return localizedString(QString::fromUtf8(key), QString::fromUtf8(english));
}

} // namespace

// clang-format off
#define QH_TEXT(name, english) QString QuillhavenStrings::name() { return lookUp(english); }
#define QH_KEYED_TEXT(name, key, english) QString QuillhavenStrings::name() { return lookUp(key, english); }
#define QH_SAME_TEXT(name, other) QString QuillhavenStrings::name() { return other(); }
// clang-format on
#include "foundation/texts/Strings.def"

QString AccessibiltyLabel::AccessibilityLabel_RefreshButton() {
    return lookUp("Refresh Button");
}

} // namespace qh
