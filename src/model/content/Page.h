/*
 * Declares a guide page and fits it to the display, sharing, gallery and HTML interfaces by
 * returning its stored fields, so that code written against those interfaces can work with a page.
 */
#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"

namespace qh {

/// A free-form page of the guide. Relation: "mainAsset".
class Page : public Entity<Page, LFSyncAggregateDataObject>,
             public KVQDisplayable,
             public KVQShareable,
             public KVQGalleryDataSourceProtocol,
             public LFEntityHTMLDescribable,
             public LFMainAssetDisplayable {
public:
    static const EntityClass &entityClass();

    MaybeText name;
    /// The body, as HTML.
    MaybeText pageDescription;

    std::shared_ptr<Asset> mainAsset() const override;
    MaybeText displayableName() const override { return name; }
    MaybeText htmlDescription() const override { return pageDescription; }
    // The same word as singularJSONName in the class description.
    QString remoteEntityName() const override { return u"page"_s; }
};

} // namespace qh
