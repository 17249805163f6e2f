#include "cards/cells/KVQCardLocationViewCell.h"
#include "cards/items/KVQCardItem.h"
#include "features/maps/GeoMapView.h"
#include "features/maps/KVQCardMaps.h"
#include "features/maps/KVQMapAnnotationView.h"
#include "kit/Layout.h"
#include "model/places/Location.h"
#include "platform/Port.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"

namespace qh {
namespace {

struct Listener : KVQCardViewCellDelegate {
    void accessoryControlTapped(KVQCardViewCell &, KVQCardAccessoryControl &control) override {
        tapped.append(control.accessoryControlType());
    }
    QList<AccessoryControlType> tapped;
};

class CardMap : public test::ScreenTest {
protected:
    test::TestEvent event;
};

// The card shows its place in the middle of a small street map; the pin cannot be chosen, and a tap on the map is
// the card's, which leads to the place.
TEST_F(CardMap, APlacesCardCentresItsMapOnThePlaceAndTakesTapsOnIt) {
    installPort<CardMapProvider, KVQCardMaps>();
    Listener listener;
    auto *cell = new KVQCardLocationViewCell;
    cell->setDelegate(&listener);
    cell->setItem(KVQLocationCardItem(
        event.add<Location>({{"oid", "quay"}, {"name", "The Quay"}, {"latitude", 55.676}, {"longitude", 12.568}})));
    showView(cell);
    cell->resize(375, fittingHeight(cell, 375));
    settle();

    GeoMapView *map = nullptr;
    for (QWidget *part : cell->findChildren<QWidget *>()) {
        if (!map)
            map = dynamic_cast<GeoMapView *>(part);
    }
    ASSERT_TRUE(map);
    EXPECT_EQ(map->height(), 128); // Inside the frame's rim.
    EXPECT_NEAR(map->centerCoordinate().latitude, 55.676, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().longitude, 12.568, 1e-9);
    // The span fits the map's shorter side.
    const double top = map->coordinateForPoint({0, 0}).latitude;
    const double bottom = map->coordinateForPoint({0, double(map->height())}).latitude;
    EXPECT_NEAR(top - bottom, 0.005, 0.0005);
    EXPECT_GE(map->longitudeSpan(), 0.005);
    ASSERT_EQ(map->annotationViews().size(), 1);
    const KVQMapAnnotationView *pin = map->annotationViews()[0];
    EXPECT_FALSE(pin->isEnabled());
    EXPECT_NEAR(pin->geometry().center().x(), map->width() / 2.0, KVQMapAnnotationView::kPinSize.width());

    tap(map);
    EXPECT_EQ(listener.tapped, QList{AccessoryControlType::Location});
    saveScreenshot(u"card_location"_s);
}

} // namespace
} // namespace qh
