#pragma once

#include <QString>

/// The texts of the user interface in the user's language: `QuillhavenStrings::OKButtonTitle()`.
/// Those with placeholders come unfilled; `formatText` fills them.
namespace qh::QuillhavenStrings {

#define QH_TEXT(name, english) QString name();
#define QH_KEYED_TEXT(name, key, english) QString name();
#define QH_SAME_TEXT(name, other) QString name();
#include "foundation/texts/Strings.def"
#undef QH_TEXT
#undef QH_KEYED_TEXT
#undef QH_SAME_TEXT

} // namespace qh::QuillhavenStrings

namespace qh::AccessibiltyLabel {

QString AccessibilityLabel_RefreshButton();

} // namespace qh::AccessibiltyLabel
