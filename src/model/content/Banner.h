#pragma once

#include "model/content/Asset.h"

namespace qh {

/// An advertisement that the event's screens show in turn with the others.
class Banner : public Entity<Banner, Asset> {
public:
    static const EntityClass &entityClass();

    MaybeText assetTabletUrl;
    MaybeText assetTabletPath;
    /// Where a tap leads: a route or a web address.
    MaybeText url;
    /// Seconds on screen.
    std::optional<int> displayInterval = 0;

    /// The banner's own URL, or else the page of the row that it belongs to.
    MaybeText relatedDetailUrl() const override;
    QString description() const override;
};

} // namespace qh
