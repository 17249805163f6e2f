/*
 * Measures and transfers the archives of a module over HTTP. One HEAD request per URL gives the
 * sizes; then one GET request per component writes to that component's temporary path. The
 * requests of an event live together in a batch kept under its oid, and their callbacks hang on
 * the batch's lifetime, so erasing the batch stops and silences them. Pausing and resuming act on
 * the requests of that batch. The delegate hears of progress, of how each component ended and
 * finally of the whole batch.
 */
#include "events/downloads/KVQEventDownloadHttpClient.h"

#include "platform/Log.h"
#include "telemetry/KVQProfiler.h"

#include <algorithm>

namespace qh {
namespace {

const QString kProfileSection = u"download event"_s;

} // namespace

KVQEventDownloadHttpClient::Batch::~Batch() {
    for (const auto &[type, request] : requests)
        request->cancel();
}

KVQEventDownloadHttpClient::KVQEventDownloadHttpClient(KVQEventDownloadDelegate &delegate)
    : m_delegate(delegate), m_client(QString()) {
    m_client.requestSerializer.timeout = 8s;
    // Sizes and ranges must count the bytes of the archive itself.
    m_client.requestSerializer.headers.set(u"Accept-Encoding"_s, u"identity"_s);
    m_client.responseSerializer = ResponseSerializer::data();
}

KVQEventDownloadHttpClient::~KVQEventDownloadHttpClient() = default;

void KVQEventDownloadHttpClient::fetchSizesInBytes(
    const QStringList &urls, std::function<void(const QList<qint64> &, const MaybeError &)> completion) {
    // Both are shared with the callbacks, because the replies may arrive after this function has
    // returned. Since every size starts as 0, a skipped URL keeps its place: with the second of
    // three URLs empty, the list still has three entries.
    const auto sizes = std::make_shared<QList<qint64>>(urls.size(), 0);
    const auto unanswered = std::make_shared<MaybeError>();
    std::vector<HttpOperationPtr> requests;
    for (qsizetype index = 0; index < urls.size(); ++index) {
        if (urls[index].isEmpty())
            continue;
        const HttpRequest head{.method = u"HEAD"_s, .url = urls[index], .headers = {{"Accept-Encoding", "identity"}}};
        requests.push_back(m_client.operationWithRequest(head, [sizes, unanswered, index](const HttpReply &reply) {
            if (reply.response) {
                (*sizes)[index] = std::max<qint64>(reply.response->expectedContentLength().value_or(0), 0);
            } else {
                logError("%@ KVQBaseHttpClient::operationWithRequest returned error: %@", "fetchSizesInBytes",
                         reply.error);
                if (!*unanswered)
                    *unanswered = reply.error;
            }
        }));
    }
    m_client.enqueueBatch(requests,
                          [sizes, unanswered, completion = std::move(completion)] { completion(*sizes, *unanswered); });
}

void KVQEventDownloadHttpClient::enqueueEventModuleDownloads(const KVQEventModule::Ptr &module) {
    const QString oid = module->eventOid();
    // The old batch must go first: the lookup below would otherwise return it, with its requests
    // and its hasEnded flag.
    discardBatch(oid);
    Batch &batch = m_batches[oid];

    std::vector<HttpOperationPtr> requests;
    for (auto &component : module->components) {
        // An error left from an earlier attempt would make reportEndOfBatch call the new batch
        // failed.
        component.error.reset();
        component.status = ComponentStatus::Downloading;
        component.bytesWritten = 0;
        requests.push_back(requestForComponent(component, oid, batch.lifetime));
        batch.requests[component.component] = requests.back();
    }
    m_client.enqueueBatch(requests, guarded(batch.lifetime, [this, &batch, module] {
                              // Set before the report, because the delegate may discard the batch
                              // while it handles the report, and the reference is dead from then
                              // on.
                              batch.hasEnded = true;
                              reportEndOfBatch(*module);
                          }));
}

HttpOperationPtr KVQEventDownloadHttpClient::requestForComponent(const KVQEventModuleComponent &component,
                                                                 const QString &oid, const Owner &owner) {
    KVQProfiler_BeginProfileSection(kProfileSection);
    // The callbacks take copies of the oid and the type, since a reference to the component would
    // not survive growth of the module's vector.
    const ComponentType type = component.component;
    const auto didEnd = [this, oid, type](const HttpReply &reply) {
        if (!reply.error) {
            KVQProfiler_EndProfileSection(kProfileSection);
            logDebug("downloadSuccess");
            m_delegate.didFinishComponentDownloadForEvent(oid, type);
            return;
        }
        KVQProfiler_AbortProfileSection(kProfileSection);
        logDebug("downloadFailed");
        logError("Failed to download event component: %@", reply.error->localizedDescription());
        m_delegate.didEncounterError(*reply.error, oid, type);
    };
    const auto request =
        m_client.operationWithRequest(m_client.request(u"GET"_s, component.url), guarded(owner, didEnd));
    request->setOutputPath(component.localTempPath);
    request->setDownloadProgress(guarded(owner, [this, oid, type](qint64 read, std::optional<qint64> expected) {
        m_delegate.progressCallbackForEvent(oid, type, read, expected);
    }));
    return request;
}

void KVQEventDownloadHttpClient::reportEndOfBatch(const KVQEventModule &module) {
    // Takes the first error in component order, whatever order the failures came in. It reads only
    // the module, so an ended batch can be reported again on resuming.
    const auto failed =
        std::ranges::find_if(module.components, [](const auto &part) { return part.error.has_value(); });
    const MaybeError error = failed == module.components.end() ? std::nullopt : failed->error;
    m_delegate.didFinishEventComponentDownloadsForEvent(module.eventOid(), error);
}

void KVQEventDownloadHttpClient::pauseEventModule(KVQEventModule &module) {
    module.status = ModuleStatus::Paused;
    if (const auto batch = m_batches.find(module.eventOid()); batch != m_batches.end()) {
        for (const auto &[type, request] : batch->second.requests)
            request->pause();
    }
}

void KVQEventDownloadHttpClient::resumeEventModule(const KVQEventModule::Ptr &module) {
    const auto found = m_batches.find(module->eventOid());
    // Decided before the status is overwritten, since a failed module needs new requests even if
    // its old batch still exists.
    const bool startsAfresh = found == m_batches.end() || module->status == ModuleStatus::Failed;
    module->status = ModuleStatus::Downloading;
    module->isPaused = false;
    if (startsAfresh) {
        enqueueEventModuleDownloads(module);
    } else if (found->second.hasEnded) {
        reportEndOfBatch(*module);
    } else {
        for (const auto &[type, request] : found->second.requests) {
            // A finished request leaves its component's status alone, so a Complete one does not
            // fall back to Downloading.
            if (request->isFinished())
                continue;
            module->newComponentOfType(type).status = ComponentStatus::Downloading;
            request->resume();
        }
    }
}

void KVQEventDownloadHttpClient::cancelRemainingDownloadsForEventOid(const QString &oid) {
    if (const auto batch = m_batches.find(oid); batch != m_batches.end()) {
        for (const auto &[type, request] : batch->second.requests)
            request->cancel();
    }
}

} // namespace qh
