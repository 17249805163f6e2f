#pragma once

#include "features/agenda/KVQMyScheduleItem.h"
#include "platform/Error.h"
#include "platform/Text.h"

#include <functional>

namespace qh {

/// Its one code, 0, means that the calendars may not be used.
inline const QString kKVQMyScheduleExporterErrorDomain = u"KVQMyScheduleExporterErrorDomain"_s;

/// Copies agenda entries into a calendar named after the selected event, skipping those that it holds already.
struct KVQMyScheduleExporter {
    /// Works on a worker, one export after the other, and completes there.
    static void exportEventScheduleItems(const KVQMyScheduleItem::List &items,
                                         std::function<void(const MaybeError &)> completion);
};

} // namespace qh
