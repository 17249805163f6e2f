#pragma once

#include "platform/Error.h"
#include "platform/Owner.h"
#include "platform/Value.h"

#include <functional>

namespace qh {

class User;

/// Port: the open event's search for beacons. The default has none, so it never searches.
struct BeaconTriggers {
    virtual ~BeaconTriggers() = default;
    virtual bool isSearching() { return false; }
    virtual void startSearching() {}
};

/// Port: the Bluetooth radio by which attendees find one another nearby. The default has none: it neither broadcasts
/// nor scans.
struct PeerRadio {
    /// Each device found is a dictionary whose "device_services" hold, by service and then by characteristic, the
    /// bytes that it offers.
    using Discovery = std::function<void(const Value::Array &devices)>;

    virtual ~PeerRadio() = default;
    virtual bool isBroadcasting() { return false; }
    /// The payload's "device_name" is a text, its "device_services" as in a discovered device.
    virtual void broadcastWithPeripheralPayload(const Value::Object & /*payload*/) {}
    virtual void endBroadcasting() {}
    virtual bool isScanning() { return false; }
    /// Looks for devices that offer these characteristics, a list by service, until told to stop or the owner ends.
    virtual void scanForPeripheralsMatching(const Value::Object & /*services*/, Owner /*owner*/, Discovery /*found*/) {}
    virtual void stopScanning() {}
};

/// Port: lead gathering, by which exhibitors scan attendees' badges. The default has none.
struct LeadGathering {
    virtual ~LeadGathering() = default;
    /// Where the user's leads for the event go; empty when the user may gather none.
    virtual QStringList submitUrlsForUser(const std::shared_ptr<User> & /*user*/, const MaybeText & /*eventOid*/) {
        return {};
    }
    /// Stores a lead for each of the scans, scanned now and bound for that address, on any thread.
    virtual MaybeError saveLeads(const QStringList & /*rawData*/, const QString & /*submitUrl*/) {
        return Error{u"LeadGathering"_s, 1, u"There is no lead store."_s};
    }
    /// Uploads every lead that has yet to be, in the background.
    virtual void uploadLeads() {}
};

} // namespace qh
