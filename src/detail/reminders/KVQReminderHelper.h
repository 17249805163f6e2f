#pragma once

#include <QDateTime>
#include <QStringList>

#include <array>

namespace qh {

struct KVQRemindable;

/// The choices that every reminder picker offers. An offset is an index into them; 0 stands for no reminder.
struct KVQReminderHelper {
    static constexpr int kNoReminder = 0;
    static constexpr int kOffsetCount = 5;

    /// In seconds from the start.
    static constexpr std::array<double, kOffsetCount> offsets() { return {0, -300, -900, -1800, -3600}; }
    static QStringList offsetDescriptions();

    static double timeIntervalForReminderOffset(int offset) { return offsets()[offset]; }
    static QString descriptionForOffset(int offset) { return offsetDescriptions().at(offset); }
    /// An interval between two choices belongs to the earlier reminder.
    static int reminderOffsetForTimeInterval(double interval);

    /// The titles of the choices that still lie ahead, from offset 1 on. The start is in event-local time.
    static QStringList offsetStringsForStartDateTime(const QDateTime &start);
    static QStringList offsetStringsForRemindable(const KVQRemindable &remindable);
};

} // namespace qh
