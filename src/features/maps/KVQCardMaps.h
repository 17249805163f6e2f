#pragma once

#include "cards/cells/KVQCardLocationViewCell.h"

namespace qh {

/// The small street maps of places' cards: one pin that cannot be chosen, and no input of their own, so that a tap
/// on one is the card's.
class KVQCardMaps final : public CardMapProvider {
public:
    QWidget *makeMapView(double latitude, double longitude, double span) override;
};

} // namespace qh
