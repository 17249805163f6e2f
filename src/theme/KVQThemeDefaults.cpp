/*
 * Supplies the app's built-in colours and pictures by theme key. Two tables, each made on first
 * use and then shared, map a key to a colour written as text or to the name of a bundled picture.
 * The lookups by key read those tables and leave it to other code to parse the colour or load the
 * picture. Nothing is changed after a table is built, so the lookups share no state that needs a
 * lock.
 */
#include "theme/KVQThemeDefaults.h"

#include "foundation/ColorText.h"
#include "theme/ThemeKeys.h"
#include "theme/images/ImageTable.h"
#include "theme/images/Images.h"

namespace qh {

namespace {

// clang-format off
constexpr const char *kLaunchIcons[] = {
    "about", "abstracts", "activities", "airport", "attendees", "auction", "awards", "blog", "book", "camera", "car",
    "coffee", "competition", "contact_us", "contacts", "continuededucation", "continuededucation2", "dining",
    "events", "exclamation", "exhibitors", "extras", "facebook", "favorite", "fees", "flickr", "google_plus",
    "handshake", "harmony", "hotel", "instagram", "introduction", "keynote_speaker", "linkedin", "map", "message",
    "newspaper", "note", "panels", "party", "penandpaper", "pexlo", "photos", "pinterest", "poi", "polling",
    "questions", "reception_cocktails", "registration", "scan", "schedule", "schedulespecial", "search", "shopping",
    "shuttle_bus", "socialshare", "speakers", "speechbubble", "sponsors", "spotlight", "survey", "tags", "tessel",
    "twitter", "video", "website", "wifi", "workshops", "youtube",
};
// clang-format on

constexpr std::pair<const char *, const char *> kOtherImages[] = {
    {"event_guide_icon", "dashboard-view/cells/gr-default-icon.png"},
    {"iphone_splash", "event-splash/splash-screen.png"},
    {"iphone_5_splash", "event-splash/splash-screen-568h.png"},
    {"ipad_splash", "event-splash/splash-screen-ipad.png"},
    {"iphone_wallpaper", "background/default/bkg-eventguide.png"},
    {"iphone_5_wallpaper", "background/default/bkg-eventguide-568h.png"},
    {"iphone_detail_background", "background/default/bkg-detailview.png"},
    {"ipad_detail_background", "background/default/bkg-detailview-ipad.png"},
    {"iphone_5_detail_background", "background/default/bkg-detailview-568h.png"},
    {"background_texture_general", "background/default/background_texture_general.png"},
    {"tablet_4x3_landscape_splash", "event-splash/splash-screen-tablet-landscape.png"},
    {"tablet_4x3_portrait_splash", "event-splash/splash-screen-tablet-portrait.png"},
    {"phone_16x9_splash", "event-splash/splash-screen-all-phones.png"},
    {"phone_3x2_splash", "event-splash/splash-screen-iphone4.png"},
    {"footer_background", "detail-view/default/background/foot-bkg.png"},
    {"footer_bookmark", "detail-view/default/icons/foot-bookmark-down.png"},
    {"footer_bookmark_highlight", "detail-view/default/icons/foot-bookmark-highlight.png"},
    {"footer_camera", "detail-view/default/icons/foot-camera.png"},
    {"footer_contact", "detail-view/default/icons/foot-contact.png"},
    {"footer_location", "detail-view/default/icons/foot-location.png"},
    {"footer_message", "detail-view/default/icons/foot-message.png"},
    {"map_marker", "detail-view/default/icons/map-marker.png"},
    {"map_marker_highlight", "detail-view/default/icons/map-marker-highlight.png"},
    {"footer_note", "detail-view/default/icons/foot-note.png"},
    {"footer_note_highlight", "detail-view/default/icons/foot-note-highlight.png"},
    {"footer_reminder", "detail-view/default/icons/foot-reminder-down.png"},
    {"footer_reminder_highlight", "detail-view/default/icons/foot-reminder-up.png"},
    {"footer_share", "detail-view/default/icons/foot-share.png"},
    {"star_half_rated", "detail-view/default/icons/star-half-rated.png"},
    {"star_rated", "detail-view/default/icons/star-rated.png"},
    {"star_selected", "detail-view/default/icons/star-selected.png"},
    {"star_unselected", "detail-view/default/icons/star-unselected.png"},
    {"arrow", "nav/default/arrow.png"},
    {"arrow_highlighted", "nav/default/arrow-highlighted.png"},
    {"bt_add_to_schedule", "nav/default/bt-add-to-schedule.png"},
    {"bt_add_to_schedule_highlight", "nav/default/bt-add-to-schedule-highlight.png"},
    {"bt_checkedin", "nav/default/bt-checkedin.png"},
    {"bt_checkin", "nav/default/bt-checkin.png"},
    {"bt_checkin_highlight", "nav/default/bt-checkin-highlight.png"},
    {"bt_exchange", "nav/default/bt-exchange.png"},
    {"bt_exchange_highlight", "nav/default/bt-exchange-highlight.png"},
    {"tool_bar", "toolbar/default/background/foot-bar.png"},
    {"cardview", "toolbar/default/buttons/tool-cardview-up.png"},
    {"cardview_highlight", "toolbar/default/buttons/tool-cardview-down.png"},
    {"listview", "toolbar/default/buttons/tool-listview-up.png"},
    {"listview_highlight", "toolbar/default/buttons/tool-listview-down.png"},
    {"bt_primary", "nav/default/bt-primary.png"},
    {"bt_secondary", "nav/default/bt-secondary.png"},
    {"bt_primary_highlight", "nav/default/bt-primary-highlighted.png"},
    {"bt_secondary_highlight", "nav/default/bt-secondary-highlighted.png"},
    {"default_banner", "default_banner.png"},
};

} // namespace

// Each value is three decimal numbers from 0 to 255, as in "0,73,129". Some have spaces after the
// commas, so whoever reads this table directly must accept both forms.
const QHash<QString, QString> &KVQThemeDefaults::colorDefaults() {
    // Keys with equal colours still need their own entries, since no key falls back on another:
    // the list section header and the detail card header both use 87,104,50 for their text. A
    // static local is initialised once even when several threads ask at the same time.
    static const QHash<QString, QString> colors{
        {themeKey::kNavBarBackground, "0,73,129"},
        {themeKey::kNavBarDivider, "38,100,148"},
        {themeKey::kNavBarText, "255, 255, 255"},
        {themeKey::kListSectionHeaderBase, "194, 218, 136"},
        {themeKey::kListSectionHeaderText, "87,104,50"},
        {themeKey::kListItemBackgroundBase, "255,255,255"},
        {themeKey::kListItemTitleText, "0,0,0"},
        {themeKey::kListItemSecondaryTitle, "127,127,127"},
        {themeKey::kSponsorHighlightBase, "179,205,235"},
        {themeKey::kLaunchIconsText, "34,34,34"},
        {themeKey::kDetailCardHeaderBackground, "194,218,136"},
        {themeKey::kDetailCardHeaderText, "87,104,50"},
        {themeKey::kDetailSectionHeaderText, "125,122,112"},
        {themeKey::kEventExtraMenuText, "255,255,255"},
        {themeKey::kPrimaryButtonText, "200,225,245"},
        {themeKey::kSecondaryButtonText, "93,119,49"},
    };
    return colors;
}

// Names are paths relative to the app's pictures, not full file paths. The reference stays good
// for as long as the program runs its normal code, so callers need not copy the table.
const QHash<QString, QString> &KVQThemeDefaults::imageDefaults() {
    // The lambda is called on the spot, which lets the table be filled by loops and still be const
    // afterwards.
    static const auto images = [] {
        QHash<QString, QString> names;
        // A launch icon's key is also its file name: "about" becomes
        // "launch-icons/minimal_black/about.png". Adding a key to the list therefore needs a
        // picture of exactly that name, and renaming one means renaming the other.
        for (const char *key : kLaunchIcons)
            names.insert(key, u"launch-icons/minimal_black/%1.png"_s.arg(key));
        // These names cannot be derived from their keys: "footer_bookmark" stands for
        // "foot-bookmark-down.png", while its highlight ends in "-highlight.png". As insert
        // replaces an existing entry, a key placed in both lists would take its name from this
        // one.
        for (const auto &[key, name] : kOtherImages)
            names.insert(key, name);
        return names;
    }();
    return images;
}

std::optional<QColor> KVQThemeDefaults::defaultColorForKey(const QString &key) {
    // QHash::value answers an empty string for an unknown key and adds nothing to the table. The
    // result is optional, so a caller must be ready for no colour.
    return colorWithRGBString(colorDefaults().value(key));
}

Image KVQThemeDefaults::defaultImageForKey(const QString &key) {
    // The key is first turned into a picture name, so a caller passes "arrow" and not
    // "nav/default/arrow.png". An unknown key reaches the loader as an empty name.
    return lf_bundleImageNamed(imageDefaults().value(key));
}

bool KVQThemeDefaults::defaultImageExistsForKey(const QString &key) {
    // Asks the image table about the name and does not load the picture. Having an entry in
    // imageDefaults() is not enough: the answer is true only if the image table also holds that
    // name. Both this and defaultImageForKey() take the name from the same map, so they always
    // speak of the same picture.
    return ImageTable::shared().contains(imageDefaults().value(key));
}

} // namespace qh
