#pragma once

namespace qh {

/// Gives the navigator the table of all routes. A route that is not in it reports failure.
void initUrlMappings();

} // namespace qh
