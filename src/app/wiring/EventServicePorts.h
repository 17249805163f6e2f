#pragma once

namespace qh {

/// Gives the open event's services the theme and the window.
void installEventServicePorts();

} // namespace qh
