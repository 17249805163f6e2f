#pragma once

#include "platform/Error.h"
#include "platform/Value.h"

namespace qh {

class User;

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
