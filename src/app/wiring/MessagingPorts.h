#pragma once

namespace qh {

/// Lets the app's parts reach the chat between attendees, and sets the chat up once the event loop turns.
void installMessagingPorts();

} // namespace qh
