#pragma once

#include "cards/cells/KVQCardViewCell.h"
#include "cards/controls/KVQCardAccessoryView.h"

#include <QPointer>

namespace qh {

class KVQLocationCardItem;

/// Port: the small map on a place's card.
struct CardMapProvider {
    virtual ~CardMapProvider() = default;
    /// A map that takes no input, centred on one pin and `span` degrees across. With null the card goes without.
    virtual QWidget *makeMapView(double /*latitude*/, double /*longitude*/, double /*span*/) { return nullptr; }
};

/// The card of a place. A tap on its map counts as one on a location line.
class KVQCardLocationViewCell : public KVQCardViewCell, public KVQCardAccessoryControl {
public:
    explicit KVQCardLocationViewCell(QWidget *parent = nullptr);

    void setItem(const KVQLocationCardItem &item);
    AccessoryControlType accessoryControlType() const override { return AccessoryControlType::Location; }

private:
    Label *m_titleLabel = makeTitleLabel();
    View *m_mapFrame = new View;
    QPointer<QWidget> m_mapView;
};

} // namespace qh
