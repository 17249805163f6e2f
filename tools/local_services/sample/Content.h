#pragma once

#include "sample/EventProfile.h"
#include "storage/Database.h"

namespace qh::services {

/// Fills an empty event database. The same profile always gives the same rows.
void generateContent(Database &database, const EventProfile &event, const std::string &stamp);

Json sampleAnnouncements(const EventProfile &event);

} // namespace qh::services
