/*
 * Maps the pages table to Page and resolves its main picture through a related-item factory.
 */
#include "model/content/Page.h"

#include "model/LFRelatedItemFactory.h"
#include "model/content/Asset.h"

namespace qh {

const EntityClass &Page::entityClass() {
    using namespace mapping;
    static const auto description = describe<Page>(
        "pages",
        {
            text("name", "name", &Page::name),
            plain("pageDescription", "description", &Page::pageDescription),
        },
        {.singularJSONName = "page", .relatedItemInitializers = {{"mainAsset", LFRelatedMainAssetFactory()}}});
    return description;
}

Asset::Ptr Page::mainAsset() const {
    // The key must equal the one registered in relatedItemInitializers above, or the relation is
    // not found.
    return relatedItem<Asset>(u"mainAsset"_s);
}

} // namespace qh
