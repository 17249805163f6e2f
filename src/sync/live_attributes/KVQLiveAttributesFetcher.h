#pragma once

#include "platform/Owner.h"
#include "platform/Value.h"

#include <functional>

namespace qh {

/// How one session is being received.
struct KVQLiveAttributesItem {
    QString oid;
    double averageRating = 0;
    qint64 totalRatingsCount = 0;
    qint64 checkinCount = 0;

    /// Numbers may come as texts; what is missing is zero.
    static KVQLiveAttributesItem itemFromLiveAttributes(const Value &attributes);

    /// To the nearest half, and never negative.
    double roundedAverageRating() const;
    QString description() const;
};

/// Asks the service for the ratings and check-ins of the open event's sessions.
struct KVQLiveAttributesFetcher {
    /// By oid. A session that the reply leaves out has zeros.
    using Items = QMap<QString, KVQLiveAttributesItem>;

    /// Answers on the main thread, and not at all without oids or when the request fails: what is shown then stays.
    static void fetchLiveAttributes(const QStringList &activityOids, Owner owner,
                                    std::function<void(const Items &)> completion);
};

} // namespace qh
