#pragma once

#include "platform/Value.h"

#include <QSet>

#include <map>
#include <mutex>

namespace qh {

/// Lets a local change to a field of an event outlast the syncs that rewrite the event's row. Registrations last as
/// long as the process. Thread-safe.
class LFPostSyncOperation {
public:
    static LFPostSyncOperation &sharedInstance();

    /// After each such notification, sets the property, such as "loginTimeout", and saves the event, provided that it
    /// is the selected one. It replaces an earlier registration of that property.
    void resetField(const QString &property, const Value &value, const QString &eventOid,
                    const QString &notificationName);

private:
    struct Override {
        Value value;
        QString eventOid;
    };

    LFPostSyncOperation() = default;
    void updateFields();

    std::mutex m_mutex;
    std::map<QString, Override> m_overrides;
    QSet<QString> m_observedNames;
};

} // namespace qh
