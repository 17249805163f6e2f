#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace qh {

/// One request to the desktop's secret service, which lives in a plugin: its client and D-Bus are loaded only once a
/// secret is wanted.
struct SecretServiceRequest {
    enum class Kind { Read, Write };
    Kind kind = Kind::Read;
    QString service;
    QString key;
    /// What a write keeps.
    QByteArray data;
};

struct SecretServiceAnswer {
    enum class Outcome { Done, NotFound, Failed };
    Outcome outcome = Outcome::Failed;
    /// The service's own error code and text, when it failed.
    int code = 0;
    QString text;
    /// What a read found.
    QByteArray data;
};

/// Starts a request on the main thread, where the service's answers arrive; `answered` is called there once.
using SecretServiceCall = void (*)(const SecretServiceRequest &request,
                                   std::function<void(const SecretServiceAnswer &)> answered);
inline constexpr char kSecretServiceEntryPoint[] = "quillhavenSecretServiceCall";

} // namespace qh
