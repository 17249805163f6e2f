/*
 * Builds an inert street map for a card: a map view that lets mouse events through, takes no focus
 * and holds one pin. The region is set on layout, not at construction, so a resized card still
 * shows the same place in its middle.
 */
#include "features/maps/KVQCardMaps.h"

#include "features/maps/GeoMapView.h"
#include "features/maps/KVQGeoMapController.h"
#include "features/maps/KVQMapAnnotationView.h"
#include "features/maps/KVQMapDataSource.h"

namespace qh {
namespace {

/// Keeps its place in the middle and its span across, whatever size the card gives it.
class CardMapView final : public GeoMapView {
public:
    CardMapView(GeoCoordinate place, double span) : m_place(place), m_span(span) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setTileSource(KVQGeoMapController::eventTileSource());
        // Set before the pin is added, so that its view is made here: still, disabled and with no
        // data source behind it.
        viewForAnnotation = [this](const std::shared_ptr<KVQGeoMapAnnotation> &annotation) {
            auto *pin = new KVQMapAnnotationView(annotation, this, {});
            pin->setShouldAnimateIn(false);
            pin->setEnabled(false);
            return pin;
        };
        addAnnotations(
            {std::make_shared<KVQGeoMapAnnotation>(place.latitude, place.longitude, QString(), std::nullopt)});
    }

protected:
    void layoutSubviews() override { setRegion(m_place, m_span, m_span); }

private:
    GeoCoordinate m_place;
    double m_span;
};

} // namespace

QWidget *KVQCardMaps::makeMapView(double latitude, double longitude, double span) {
    return new CardMapView({latitude, longitude}, span);
}

} // namespace qh
