#pragma once

#include "model/RecordProtocols.h"

namespace qh {

class LFEntity;

/// A record that starts at some time, so that the user can be reminded of it.
struct KVQRemindable : KVQDisplayable {
    virtual const LFEntity &remindableEntity() const = 0;
    /// In event-local time.
    virtual std::optional<QDateTime> remindableStart() const = 0;
    /// "Starts at 02:05 PM— Keynote".
    QString reminderText() const;
};

} // namespace qh
