#pragma once

namespace qh {

/// Answers what the libraries below ask of the open event's services and of the version check. Call it at start-up.
void installEventServices();

} // namespace qh
