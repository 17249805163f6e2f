#pragma once

#include "kit/controllers/ViewController.h"
#include "navigation/screens/KVQViewController.h"
#include "platform/Text.h"

namespace qh {

/// Says that the user's groups may not see what a route leads to.
class KVQNoContentViewController final : public KVQViewController {
protected:
    QWidget *loadView() override;
};

/// Chooses the screen of a map route: the floor plan or the geographic map, the no-content screen when the user's
/// groups may not see the map or the place, or nothing.
class KVQMapDispatchHelper {
public:
    static KVQMapDispatchHelper &shared();

    ViewControllerPtr controllerForMapWithOid(const MaybeText &mapOid) const;
    /// The screen of the place's map, opened on the place.
    ViewControllerPtr controllerForLocationWithOid(const MaybeText &locationOid) const;
    /// The event's first geographic map that the user may see.
    ViewControllerPtr controllerForFirstGeoMap() const;

private:
    KVQMapDispatchHelper() = default;
};

} // namespace qh
