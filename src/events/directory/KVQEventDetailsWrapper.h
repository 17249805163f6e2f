#pragma once

#include "events/downloads/KVQEventModule.h"
#include "platform/Owner.h"

namespace qh {

/// An event in a row of the directory, with what was last reported of its download. It follows the refreshes of the
/// event's record. Main thread only.
class KVQEventDetailsWrapper : public MainThreadObject {
public:
    explicit KVQEventDetailsWrapper(Event::Ptr event);
    KVQEventDetailsWrapper(const KVQEventDetailsWrapper &) = delete;
    KVQEventDetailsWrapper &operator=(const KVQEventDetailsWrapper &) = delete;
    ~KVQEventDetailsWrapper();

    const Event::Ptr &event() const { return m_event; }
    /// Of the whole package, in MiB.
    float eventSize() const;

    ModuleStatus status = ModuleStatus::Installed;
    float downloadProgress = 0;

private:
    struct Registry;
    static Registry &registry();

    Event::Ptr m_event;
    /// Its event's, which refreshes keep.
    MaybeText m_oid;
};

} // namespace qh
