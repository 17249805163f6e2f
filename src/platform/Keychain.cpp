#include "platform/Keychain.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <qt6keychain/keychain.h>

#include <condition_variable>

namespace qh {
namespace {

/// The secret service names an item by two texts.
QString serviceName(const KeychainQuery &query) {
    return QString::fromUtf8(query.generic.isEmpty() ? query.service : query.generic);
}

QString keyName(const KeychainQuery &query) {
    return query.generic.isEmpty() ? QString::fromUtf8(query.account) : u"generic"_s;
}

/// Runs a job on the main thread, where its D-Bus calls are answered, and waits for its end.
template <class JobType>
std::pair<QKeychain::Error, QString> runJob(const KeychainQuery &query, const std::function<void(JobType &)> &prepare,
                                            QByteArray *data = nullptr) {
    struct Outcome {
        std::mutex mutex;
        std::condition_variable ended;
        bool hasEnded = false;
        QKeychain::Error error = QKeychain::OtherError;
        QString text;
        QByteArray data;
    };
    const auto outcome = std::make_shared<Outcome>();
    if (isMainThread())
        return {QKeychain::OtherError, u"The keychain is not asked on the main thread"_s};
    mainQueue().async([query, prepare, outcome] {
        auto *job = new JobType(serviceName(query));
        job->setAutoDelete(true);
        job->setKey(keyName(query));
        prepare(*job);
        QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job *finished) {
            const std::scoped_lock lock(outcome->mutex);
            outcome->error = finished->error();
            outcome->text = finished->errorString();
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                outcome->data = read->binaryData();
            outcome->hasEnded = true;
            outcome->ended.notify_all();
        });
        job->start();
    });
    std::unique_lock lock(outcome->mutex);
    // A keyring that asks a person to unlock it would wait for ever.
    if (!outcome->ended.wait_for(lock, std::chrono::seconds(20), [&] { return outcome->hasEnded; }))
        return {QKeychain::OtherError, u"The secret service did not answer"_s};
    if (data)
        *data = outcome->data;
    return {outcome->error, outcome->text};
}

} // namespace

KeychainLookup SecretServiceKeychain::find(const KeychainQuery &query) {
    QByteArray data;
    const auto [error, text] = runJob<QKeychain::ReadPasswordJob>(
        query, [](QKeychain::ReadPasswordJob &) {}, &data);
    if (error == QKeychain::NoError)
        return {KeychainLookup::Status::Found, data, std::nullopt};
    if (error == QKeychain::EntryNotFound)
        return {KeychainLookup::Status::NotFound, {}, std::nullopt};
    return {KeychainLookup::Status::Unavailable, {}, Error{kKeychainErrorDomain, int(error), text}};
}

MaybeError SecretServiceKeychain::add(const KeychainQuery &query, const QByteArray &data) {
    const auto [error, text] = runJob<QKeychain::WritePasswordJob>(
        query, [data](QKeychain::WritePasswordJob &job) { job.setBinaryData(data); });
    if (error == QKeychain::NoError)
        return std::nullopt;
    return Error{kKeychainErrorDomain, int(error), text};
}

KeychainLookup MemoryKeychain::find(const KeychainQuery &query) {
    const std::scoped_lock lock(m_mutex);
    if (!m_isAvailable)
        return {KeychainLookup::Status::Unavailable, {}, Error{kKeychainErrorDomain, -1, u"The keychain is locked"_s}};
    const auto item = m_items.find(query);
    if (item == m_items.end())
        return {KeychainLookup::Status::NotFound, {}, std::nullopt};
    return {KeychainLookup::Status::Found, item->second, std::nullopt};
}

MaybeError MemoryKeychain::add(const KeychainQuery &query, const QByteArray &data) {
    const std::scoped_lock lock(m_mutex);
    if (!m_isAvailable)
        return Error{kKeychainErrorDomain, -1, u"The keychain is locked"_s};
    m_items[query] = data;
    return std::nullopt;
}

void MemoryKeychain::setAvailable(bool isAvailable) {
    const std::scoped_lock lock(m_mutex);
    m_isAvailable = isAvailable;
}

void MemoryKeychain::clear() {
    const std::scoped_lock lock(m_mutex);
    m_items.clear();
}

FallbackKeychain::FallbackKeychain(std::shared_ptr<Keychain> primary, std::shared_ptr<Keychain> fallback)
    : m_primary(std::move(primary)), m_fallback(std::move(fallback)) {}

KeychainLookup FallbackKeychain::find(const KeychainQuery &query) {
    const KeychainLookup found = m_primary->find(query);
    if (found.status == KeychainLookup::Status::Found)
        return found;
    // What was kept while no secret service answered stays readable once one does.
    const KeychainLookup kept = m_fallback->find(query);
    if (kept.status == KeychainLookup::Status::Found || found.status == KeychainLookup::Status::Unavailable)
        return kept;
    return found;
}

MaybeError FallbackKeychain::add(const KeychainQuery &query, const QByteArray &data) {
    const MaybeError error = m_primary->add(query, data);
    if (!error)
        return std::nullopt;
    logInfo("No secret service (%@); the secret is kept in the encrypted fallback", error->message);
    return m_fallback->add(query, data);
}

} // namespace qh
