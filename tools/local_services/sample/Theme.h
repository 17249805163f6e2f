#pragma once

#include "sample/EventProfile.h"
#include "storage/Json.h"

namespace qh::services {

/// The "colors" and "images" of an event's theme.
Json themeOf(const EventProfile &event, const std::string &origin);

std::vector<std::string> iconPackFiles();
std::vector<std::string> themeGraphicsFiles();

/// "r,g,b"
std::string rgbText(const QColor &colour);

} // namespace qh::services
