#pragma once

namespace qh {

/// Gives beacon messages and nearby attendees the machine's Bluetooth, the banners and the attendee center.
void installNearbyPorts();

/// Reads the Bluetooth state, then ranges the beacons of the downloaded events whose prompts were answered, and lets
/// the attendee be found nearby where the smart-networking switch allows it. After start-up, off the first frame.
void startNearbyServices();

} // namespace qh
