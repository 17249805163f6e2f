#pragma once

#include "sync/http/KVQBaseHttpClient.h"
#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

class Attendee;

/// Posted at the end of a run whose last page changed attendees, and after a failed run with the error under
/// `kAttendeeNotificationsErrorKey`. An error for a failing status carries it under `kHttpStatusCodeErrorKey`.
/// It arrives on the download's own queue.
inline const QString kAttendeeNotificationsAttendeesDidSync = u"KVQATTENDEESDIDSYNC"_s;
inline const QString kAttendeeNotificationsErrorKey = u"Error"_s;

// The event settings by which an interrupted run resumes and a finished one goes on with a delta.
inline const QString kRemainingAttendeeSyncUrlsSetting = u"remainingAttendeeSyncUrls"_s;
inline const QString kNextAttendeeSyncUrlSetting = u"nextAttendeeSyncUrlString"_s;

/// One run of the open event's attendee directory download: the pages that the service lists, one after another,
/// written in transactions of ten. A page leaves the stored list of remaining pages only once its rows are written, so
/// that an interrupted or failed run resumes where it stopped.
class KVQAttendeeListDownloadOperation : public KVQBackgroundOperation {
public:
    static constexpr qsizetype kWriteSliceSize = 10;

    KVQAttendeeListDownloadOperation();
    static BackgroundOperations operations();

    /// The path of a first download of the event's directory.
    static QString baseSyncUrlWithEventOid(const QString &eventOid);
    /// Where a run without remaining pages starts: the stored next URL or the base path, with the event's secret.
    static QString buildSyncUrl();

    // The stored resume state of the selected event.
    static std::optional<QStringList> getCachedRemainingSyncUrls();
    static MaybeText getCachedSyncUrl();

    // What the first reply of a run says of the rest: its further pages, and where the next run starts.
    static QStringList getRemainingUrlsFromResponse(const Value &response);
    static MaybeText nextSyncUrlFromResponse(const Value &response);

private:
    void execute() override;
    void downloadAttendees();
    void fetchNextPage(const QString &url, bool isInitialSyncRequest);
    void pageDidArrive(const QString &url, bool isInitialSyncRequest, const HttpReply &reply);
    /// Asks for the next page still to fetch, or ends the run when none is left.
    void continueWithRemainingPages(bool hasChangedAttendees);
    /// Whether a page's failure is the service's refusal of that page alone, which asking again at once will not
    /// change.
    static bool isRefusedPage(const Error &error);
    /// Whether the answer has the shape of a page: its rows in a list of entries, and for a run's first answer the
    /// further pages as a list of addresses and the next run's address as a text.
    static bool isAttendeePage(const Value &page, bool isInitialSyncRequest);
    /// Writes the page's rows, and answers whether all of them were committed.
    bool parseAttendeeListPage(const Value &page, bool &hasChangedAttendees);
    std::vector<std::shared_ptr<Attendee>> parseAttendeesFromServerAttendeeDirectory(const Value::Array &entries);
    bool writeAttendeeCache(const std::vector<std::shared_ptr<Attendee>> &attendees);
    void downloadDidCompleteWithResults(bool results);
    void downloadDidFailWithError(const Error &error);
    /// Ends a run that wrote what it could but must not count as a success, without a notice.
    void endQuietly();

    void saveRemainingSyncUrls();
    void saveNextSyncURL();
    static void saveAttendeeListDisplayModeSetting(const Value &mode);
    /// Whether the URL leads to the directory service itself, which alone may receive the user's token.
    bool isServiceUrl(const QString &url) const;

    KVQBaseHttpClient m_httpClient;
    std::shared_ptr<SerialQueue> m_queue;
    std::recursive_mutex m_lock;
    bool m_working = false;
    bool m_didFail = false;
    QString m_eventOid;
    MaybeText m_nextFullSyncUrl;
    QStringList m_remainingSyncUrls;
    /// The refusal of a page that this run passed over, which makes the run a failure.
    MaybeError m_pageRefusal;
    /// The pages refused in this run, which stay listed until the run ends.
    QStringList m_refusedPages;
};

} // namespace qh
