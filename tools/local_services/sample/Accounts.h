#pragma once

#include "storage/Json.h"

namespace qh::services {

/// One account for each standing that an attendee can have.
Json sampleAccounts();

} // namespace qh::services
