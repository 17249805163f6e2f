#include "platform/Keychain.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/keychain/SecretService.h"

#include <QCoreApplication>
#include <QLibrary>

#include <condition_variable>
#include <optional>

namespace qh {
namespace {

/// The secret service names an item by two texts.
QString serviceName(const KeychainQuery &query) {
    return QString::fromUtf8(query.generic.isEmpty() ? query.service : query.generic);
}

QString keyName(const KeychainQuery &query) {
    return query.generic.isEmpty() ? QString::fromUtf8(query.account) : u"generic"_s;
}

SecretServiceCall loadSecretService() {
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_keychain"_s);
    const auto call = reinterpret_cast<SecretServiceCall>(plugin.resolve(kSecretServiceEntryPoint));
    if (!call)
        logError("Could not load the secret service: %@", plugin.errorString());
    return call;
}

/// Asks the secret service on the main thread, where its D-Bus calls are answered, and waits for the answer.
SecretServiceAnswer ask(const KeychainQuery &query, SecretServiceRequest::Kind kind, const QByteArray &data = {}) {
    struct Outcome {
        std::mutex mutex;
        std::condition_variable ended;
        std::optional<SecretServiceAnswer> answer;
    };
    if (isMainThread())
        return {SecretServiceAnswer::Outcome::Failed, -1, u"The keychain is not asked on the main thread"_s, {}};
    static const SecretServiceCall call = loadSecretService();
    if (!call)
        return {SecretServiceAnswer::Outcome::Failed, -1, u"No secret service"_s, {}};
    const auto outcome = std::make_shared<Outcome>();
    mainQueue().async([request = SecretServiceRequest{kind, serviceName(query), keyName(query), data}, outcome] {
        call(request, [outcome](const SecretServiceAnswer &answer) {
            const std::scoped_lock lock(outcome->mutex);
            outcome->answer = answer;
            outcome->ended.notify_all();
        });
    });
    std::unique_lock lock(outcome->mutex);
    // A keyring that asks a person to unlock it would wait for ever.
    if (!outcome->ended.wait_for(lock, std::chrono::seconds(20), [&] { return outcome->answer.has_value(); }))
        return {SecretServiceAnswer::Outcome::Failed, -1, u"The secret service did not answer"_s, {}};
    return *outcome->answer;
}

} // namespace

KeychainLookup SecretServiceKeychain::find(const KeychainQuery &query) {
    const SecretServiceAnswer answer = ask(query, SecretServiceRequest::Kind::Read);
    switch (answer.outcome) {
    case SecretServiceAnswer::Outcome::Done:
        return {KeychainLookup::Status::Found, answer.data, std::nullopt};
    case SecretServiceAnswer::Outcome::NotFound:
        return {KeychainLookup::Status::NotFound, {}, std::nullopt};
    case SecretServiceAnswer::Outcome::Failed:
        break;
    }
    return {KeychainLookup::Status::Unavailable, {}, Error{kKeychainErrorDomain, answer.code, answer.text}};
}

MaybeError SecretServiceKeychain::add(const KeychainQuery &query, const QByteArray &data) {
    const SecretServiceAnswer answer = ask(query, SecretServiceRequest::Kind::Write, data);
    if (answer.outcome == SecretServiceAnswer::Outcome::Done)
        return std::nullopt;
    return Error{kKeychainErrorDomain, answer.code, answer.text};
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
