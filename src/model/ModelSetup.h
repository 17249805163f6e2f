#pragma once

namespace qh {

/// Registers every entity class and answers what the libraries below ask about the selected event, the user and the
/// settings. Call it before anything touches a database.
void installModel();

} // namespace qh
