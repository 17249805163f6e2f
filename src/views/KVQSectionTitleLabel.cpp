/*
 * Makes a bold label of size 13.5 whose text colour is tied to the theme's key for the section
 * headers of detail pages.
 */
#include "views/KVQSectionTitleLabel.h"

#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

namespace qh {

KVQSectionTitleLabel::KVQSectionTitleLabel(const QString &text, QWidget *parent) : Label(text, style::boldFont(13.5)) {
    setParent(parent);
    setObjectName(u"section_title_label"_s);
    setTextColorWithThemeKey(this, themeKey::kDetailSectionHeaderText);
}

} // namespace qh
