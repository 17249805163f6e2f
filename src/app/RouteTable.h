#pragma once

#include "kit/controllers/ViewController.h"

namespace qh {

/// Gives the navigator the table of all routes. A route that is not in it reports failure.
void initUrlMappings();

/// The first screen of an event's guide on a phone.
ViewControllerPtr makeEventGuideController();

} // namespace qh
