/*
 * Names the keys under which a theme lists its colours. The engine looks these texts up as they
 * stand, so altering one cuts it off from the themes and defaults that use it.
 */
#pragma once

#include "platform/Text.h"

/// The colours that an event's theme can set.
namespace qh::themeKey {

// The accent colour is taken from this key first and from kNavBarText second, so both reach
// further than the bar.
inline const QString kNavBarBackground = u"nav_bar_background"_s;
inline const QString kNavBarDivider = u"nav_bar_divider"_s;
inline const QString kNavBarText = u"nav_bar_text"_s;
inline const QString kListSectionHeaderBase = u"list_section_header_base"_s;
inline const QString kListSectionHeaderText = u"list_section_header_text"_s;
inline const QString kListItemBackgroundBase = u"list_item_background_base"_s;
inline const QString kListItemTitleText = u"list_item_title_text"_s;
inline const QString kListItemSecondaryTitle = u"list_item_secondary_title"_s;
inline const QString kSponsorHighlightBase = u"sponsor_highlight_base"_s;
inline const QString kLaunchIconsText = u"launch_icons_text"_s;
inline const QString kDetailCardHeaderBackground = u"detail_card_header_background"_s;
inline const QString kDetailCardHeaderText = u"detail_card_header_text"_s;
inline const QString kDetailSectionHeaderText = u"detail_section_header_text"_s;
inline const QString kEventExtraMenuText = u"event_extra_menu_text"_s;
inline const QString kPrimaryButtonText = u"bt_primary_text"_s;
inline const QString kSecondaryButtonText = u"bt_secondary_text"_s;

// These two have no default.
inline const QString kEventBackgroundColor = u"event_background_color"_s;
// If the theme does not set it, the engine answers nothing and themeColor gives the caller's
// fallback.
inline const QString kEventIconsTint = u"event_icons_tint"_s;

} // namespace qh::themeKey
