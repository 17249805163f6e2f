/*
 * Builds an event's theme as JSON from its palette and the addresses of its pictures. Fixed
 * colours and blends of the primary and accent colours fill the colour table, and each picture
 * gets an entry made of pack, event and file name. The same constants feed those entries and the
 * lists of pack files, so a renamed picture stays in step in both.
 */
#include "sample/Theme.h"

#include "sample/Drawing.h"

namespace qh::services {
namespace {

constexpr char kIconFile[] = "icon.png";

const std::pair<const char *, const char *> kSplashes[] = {
    {"phone_16x9_splash", "splash-1.jpg"},
    {"phone_3x2_splash", "splash-2.jpg"},
    {"tablet_4x3_portrait_splash", "splash-3.jpg"},
    {"tablet_4x3_landscape_splash", "splash-4.jpg"},
};

Json coloursOf(const Palette &palette) {
    const QColor white = Qt::white, ink = 0x1e2235, muted = 0x667085;
    const std::pair<const char *, QColor> colours[] = {
        {"nav_bar_background", palette.primary},
        {"nav_bar_divider", blend(palette.primary, white, 0.12)},
        {"nav_bar_text", white},
        {"list_section_header_base", blend(palette.accent, white, 0.91)},
        {"list_section_header_text", palette.primary},
        {"list_item_background_base", white},
        {"list_item_title_text", ink},
        {"list_item_secondary_title", muted},
        {"sponsor_highlight_base", blend(palette.accent, white, 0.95)},
        {"launch_icons_text", ink},
        {"detail_card_header_background", blend(palette.accent, white, 0.91)},
        {"detail_card_header_text", palette.primary},
        {"detail_section_header_text", muted},
        {"event_extra_menu_text", white},
        {"bt_primary_text", white},
        {"bt_secondary_text", palette.primary},
        {"event_background_color", blend(palette.accent, white, 0.96)},
        {"event_icons_tint", blend(palette.primary, palette.accent, 0.6)},
    };
    Json elements;
    // Each colour becomes an object of its own with the text under "rgb"; ink, 0x1e2235, gives
    // "30,34,53".
    for (const auto &[key, colour] : colours)
        elements[key] = {{"rgb", rgbText(colour)}};
    return elements;
}

} // namespace

Json themeOf(const EventProfile &event, const std::string &origin) {
    // A pack is unpacked into the folder that its address names.
    const auto image = [&](const std::string &pack, const char *file) -> Json {
        // The ":size" segment goes out literally, as nothing here fills it in. For an event with
        // oid "e1" the icon's path is "icons/e1/:size/icon.png". The uri adds a slash between
        // origin and path, so an origin that ended in one would give two.
        const std::string path = pack + '/' + event.oid + "/:size/" + file;
        return {{"path", path}, {"uri", origin + '/' + path}, {"custom", true}, {"tintable", false}};
    };
    Json images = {{"event_guide_icon", image("icons", kIconFile)}};
    for (const auto &[key, file] : kSplashes)
        images[key] = image("themes", file);
    return {{"colors", coloursOf(event.palette)}, {"images", images}};
}

std::vector<std::string> iconPackFiles() {
    return {kIconFile};
}

std::vector<std::string> themeGraphicsFiles() {
    std::vector<std::string> files;
    for (const auto &[key, file] : kSplashes)
        files.push_back(file);
    return files;
}

std::string rgbText(const QColor &colour) {
    return QString("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue()).toStdString();
}

} // namespace qh::services
