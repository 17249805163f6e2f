#pragma once

namespace qh {

/// Lets the libraries without widgets open routes and queue alerts, and lets a sign-out clear the web views' cookies.
void installNavigationPorts();

} // namespace qh
