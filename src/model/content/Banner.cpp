/*
 * Maps the banners table and its JSON onto Banner, building on the fields that Asset holds, and
 * decides where a tap on a banner leads.
 */
#include "model/content/Banner.h"

#include "foundation/strings/Strings.h"
#include "platform/Format.h"

namespace qh {

const EntityClass &Banner::entityClass() {
    using namespace mapping;
    // Lists what Banner adds to Asset; `without` names two Asset fields that the banner mapping
    // leaves out.
    static const auto description =
        describe<Banner>("banners",
                         {
                             text("assetTabletUrl", "asset_tablet_url", &Banner::assetTabletUrl),
                             text("assetTabletPath", "asset_tablet_path", &Banner::assetTabletPath),
                             text("url", "url", &Banner::url),
                             number("displayInterval", "banner_interval_seconds", &Banner::displayInterval),
                         },
                         {.singularJSONName = "banner", .without = {"assetType", "originalAssetSize"}});
    return description;
}

MaybeText Banner::relatedDetailUrl() const {
    // A null and an empty url are treated alike.
    return isNilOrEmpty(url) ? Asset::relatedDetailUrl() : url;
}

QString Banner::description() const {
    return formatText("name: %@ | oid: %@", name, oid);
}

} // namespace qh
