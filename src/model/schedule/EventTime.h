#pragma once

#include <QDateTime>

#include <optional>

// Tests of the event-local times that sessions and schedule entries carry. A missing time fails each of them.

namespace qh {

/// The real instant, by the selected event's zone.
QDateTime instantOfEventTime(const QDateTime &localTime);

bool eventTimeHasPassed(const std::optional<QDateTime> &localTime);

bool endsOnALaterDay(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end);

} // namespace qh
