#pragma once

#include "foundation/urls/Url.h"

namespace qh {

/// Whether the URL is the detail route of a location that lies on one of the open event's floor plans.
bool isImageMapDetailUrl(const Url &url);

} // namespace qh
