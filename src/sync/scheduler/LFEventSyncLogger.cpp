/*
 * Writes the replies of one down-sync to a text file in the event's log folder, and reads such
 * files back. A write makes the folder, drops the oldest log when the limit is reached, and then
 * stores the masked text. File names start with the run's start time in seconds, and
 * `readFilesInDirectory` sorts by that number; both the pruning and the reading rely on this
 * order.
 */
#include "sync/scheduler/LFEventSyncLogger.h"

#include "database/DatabasePaths.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Secrets.h"

#include <QDir>
#include <QFileInfo>

namespace qh {
namespace {

using Log = LFEventSyncLogger;

constexpr qsizetype kMostLogs = 5;

/// Empty for an event that has no folder.
QString buildLoggingDirectoryPath(const MaybeText &eventOid) {
    const MaybeText folder = DatabasePaths::eventDirectory(eventOid);
    return folder ? *folder + u'/' + Log::kLoggingDirectoryName : QString();
}

QStringList readFilesInDirectory(const QString &path) {
    // `QDir` takes an empty path for the current directory, whose files would otherwise be listed
    // as logs.
    if (path.isEmpty())
        return {};
    const QDir folder(path);
    if (!folder.isReadable()) {
        logError("Error gettings files in directory: %@", path);
        return {};
    }
    QStringList names = folder.entryList(QDir::Files).filter(u"log"_s);
    // Oldest first: by the seconds that a name starts with, which gain a digit in 2032, and a plain name before its
    // "-ERROR" twin. A name without a number goes last.
    static const QRegularExpression seconds(u"^-?\\d+"_s);
    std::ranges::sort(names, {}, [](const QString &name) {
        const QString base = QFileInfo(name).completeBaseName();
        const QRegularExpressionMatch number = seconds.match(base);
        bool isNumber = false;
        // A number too large for 64 bits leaves `isNumber` false, so its name sorts with those
        // that have none.
        const qint64 count = number.hasMatch() ? number.captured().toLongLong(&isNumber) : 0;
        // False sorts before true, which puts numbered names first. The base name settles ties:
        // "5" precedes "5-ERROR", whereas with extensions "5-ERROR.log" would precede "5.log", as
        // '-' is below '.'.
        return std::tuple(!isNumber, isNumber ? count : 0, base);
    });
    return names;
}

QString createFilename(const QDateTime &startDate, bool didError) {
    // A run started on 2 January 2001 at 00:00 UTC gives "86400.log", or "86400-ERROR.log" if it
    // failed. Earlier dates give a negative number, which the sorting accepts.
    const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return QString::number(epoch.secsTo(startDate)) + (didError ? u"-ERROR.log"_s : u".log"_s);
}

// The parameter is a copy because `take` removes each key once it is printed, which leaves the
// request URLs for the loop. A known key whose value has an unexpected type is not taken, and is
// printed by the loop instead.
QString buildOutputString(Value::Object responses) {
    QString text = u"{\n"_s;
    if (responses.value(Log::kStartDateKey).asDate())
        text += formatText("start : %@, \n", Log::formatDate(*responses.take(Log::kStartDateKey).asDate()));
    if (responses.value(Log::kEndDateKey).asDate())
        text += formatText("end: %@, \n", Log::formatDate(*responses.take(Log::kEndDateKey).asDate()));
    if (responses.value(Log::kDurationKey).isNumber())
        text += formatText("duration: %@, \n", responses.take(Log::kDurationKey));
    if (responses.value(Log::kSyncErrorKey).isText())
        text += formatText("error: \n%@\n)", responses.take(Log::kSyncErrorKey));
    for (const auto &[key, value] : responses.asKeyValueRange())
        text += formatText("%@: \n %@, \n ", key, value);
    return text + u'}';
}

} // namespace

bool LFEventSyncLogger::writeSyncResponsesToFile(const MaybeText &eventOid, const Value::Object &responses,
                                                 const QDateTime &startDate) {
    const QString folder = buildLoggingDirectoryPath(eventOid);
    if (const MaybeError error = makeFolder(folder)) {
        logError("Error creating output directory: %@", error);
        logError("Can't create the sync logging output directory, so can't log no more. ¯\\_(ツ)_/¯");
        return false;
    }

    const QStringList logs = readFilesInDirectory(folder);
    // This happens before the new file is written: five logs become four, then five again. If the
    // removal fails, the new log is still written.
    if (logs.size() >= kMostLogs && !QDir(folder).remove(logs.first()))
        logError("Error deleting the oldest file in the bunch for logging sync.");

    // The presence of the error key alone decides the "-ERROR" name, whatever its value.
    const QString path = folder + u'/' + createFilename(startDate, responses.contains(kSyncErrorKey));
    const MaybeError error = writeFileAtomically(path, maskSecrets(buildOutputString(responses)).toUtf8());
    if (error)
        logError("Could not create the sync log file: %@", error);
    return !error;
}

QList<SyncLogFile> LFEventSyncLogger::contentsOfSyncFilesForEvent(const MaybeText &eventOid) {
    const QString folder = buildLoggingDirectoryPath(eventOid);
    QList<SyncLogFile> logs;
    for (const QString &name : readFilesInDirectory(folder)) {
        // A file that cannot be read, or is not valid UTF-8, is left out, so the list may be
        // shorter than the folder's.
        if (const auto content = readFile(folder + u'/' + name); content && content->isValidUtf8())
            logs.append({name, QString::fromUtf8(*content)});
    }
    return logs;
}

QString LFEventSyncLogger::createLoggingKey(const QString &eventOid) {
    return eventOid + u"-LogSyncResponses"_s;
}

QString LFEventSyncLogger::createNotificationsKey(const QString &eventOid) {
    return eventOid + u"-ShowSyncNotifications"_s;
}

QString LFEventSyncLogger::formatDate(const QDateTime &date) {
    return DateFormatter(u"yyyy-MM-dd h:mm:s.SSS a Z", DateFormatter::currentLocale())
        .inTimeZone(Clock::deviceZone())
        .stringFromDate(date);
}

} // namespace qh
