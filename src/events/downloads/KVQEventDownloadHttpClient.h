#pragma once

#include "events/downloads/KVQEventModule.h"
#include "platform/Owner.h"
#include "sync/http/KVQBaseHttpClient.h"

#include <map>

namespace qh {

/// Hears, on the main thread, how the requests of a module fare.
struct KVQEventDownloadDelegate {
    virtual ~KVQEventDownloadDelegate() = default;
    virtual void progressCallbackForEvent(const QString &oid, ComponentType type, qint64 bytesWritten,
                                          std::optional<qint64> bytesExpected) = 0;
    virtual void didFinishComponentDownloadForEvent(const QString &oid, ComponentType type) = 0;
    virtual void didEncounterError(const Error &error, const QString &oid, ComponentType type) = 0;
    /// Every request has ended. The error is that of the first component that failed.
    virtual void didFinishEventComponentDownloadsForEvent(const QString &oid, const MaybeError &error) = 0;
};

/// Streams the archives of a module into their temporary files, side by side. Main thread only.
class KVQEventDownloadHttpClient {
public:
    explicit KVQEventDownloadHttpClient(KVQEventDownloadDelegate &delegate);
    ~KVQEventDownloadHttpClient();

    /// Asks for the size of each archive, in order. One without a URL, or without an answer, counts as 0; the
    /// completion also has the error of the first request that had no answer.
    void fetchSizesInBytes(const QStringList &urls,
                           std::function<void(const QList<qint64> &, const MaybeError &)> completion);

    /// Fetches every archive from its first byte, in place of any earlier batch.
    void enqueueEventModuleDownloads(const KVQEventModule::Ptr &module);
    void pauseEventModule(KVQEventModule &module);
    /// Goes on where the batch stopped, or starts one. A batch that has ended meanwhile reports its end again.
    void resumeEventModule(const KVQEventModule::Ptr &module);
    /// Ends the requests that still run. The delegate hears of each, and of the end of the batch.
    void cancelRemainingDownloadsForEventOid(const QString &oid);
    /// Ends the batch without a word, and forgets it.
    void discardBatch(const QString &oid) { m_batches.erase(oid); }

private:
    struct Batch {
        ~Batch();
        std::map<ComponentType, HttpOperationPtr> requests;
        bool hasEnded = false;
        Lifetime lifetime;
    };

    HttpOperationPtr requestForComponent(const KVQEventModuleComponent &component, const QString &oid,
                                         const Owner &owner);
    void reportEndOfBatch(const KVQEventModule &module);

    KVQEventDownloadDelegate &m_delegate;
    KVQBaseHttpClient m_client;
    std::map<QString, Batch> m_batches;
};

} // namespace qh
