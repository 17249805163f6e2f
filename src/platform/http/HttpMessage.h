#pragma once

#include "platform/Clock.h"
#include "platform/Text.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace qh {

/// Header fields, in the order of setting. Names are compared without regard to case.
class HttpHeaders {
public:
    using Field = std::pair<QString, QString>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields) : m_fields(fields) {}

    MaybeText value(const QString &name) const;
    /// The "Date" field: when the server gave its answer, to the second.
    std::optional<QDateTime> date() const;
    /// Replaces the field; an absent value removes it.
    void set(const QString &name, const MaybeText &value);
    /// Sets every field of `other`.
    void merge(const HttpHeaders &other);

    bool isEmpty() const { return m_fields.empty(); }
    auto begin() const { return m_fields.begin(); }
    auto end() const { return m_fields.end(); }
    bool operator==(const HttpHeaders &) const = default;

private:
    std::vector<Field> m_fields;
};

/// How far past the device's clock an answer's "Date" is still taken as it stands. A server's date is itself a value
/// from outside: one answer dated in 2099 would otherwise become a basis that no later change ever passes. The
/// allowance lets a device whose clock lags the server's by a few minutes, as one that has not set its time for months
/// may, keep the server's dates; a clock that lags further only asks again for what changed in the difference, which
/// loses nothing. A date far ahead carries a basis no further than this past the device's clock.
inline constexpr std::chrono::minutes kAnswerDateAllowance{5};

/// The time of an answer as far as the device can trust it: its "Date", or else the device's clock, but never more
/// than `kAnswerDateAllowance` past the device's clock.
QDateTime trustedAnswerDate(const HttpHeaders &answer);

/// The date from which to ask a server next for what changed: the newest date of its answer, but never later than
/// the answer itself (`trustedAnswerDate`). One row dated ahead by a wrong clock or by wrong data would otherwise pass
/// over every change that comes after the answer.
std::optional<QDateTime> basisNoLaterThanAnswer(const std::optional<QDateTime> &newest, const HttpHeaders &answer);

/// Whether a status refuses the request itself, so that asking again would only be refused again: a 4xx, but not a
/// time-out (408) or a request to come back later (429).
bool isRefusalStatus(qint64 statusCode);

/// A request as it goes out. Cookies are never sent or kept, and nothing is cached.
struct HttpRequest {
    QString method = u"GET"_s;
    QString url{};
    HttpHeaders headers{};
    QByteArray body{};
    /// How long the transfer may stand still, not how long it may take.
    Seconds timeout = 60s;
    bool followsRedirects = true;
    /// False for a request that the server may act on only once, such as one that spends a code.
    bool isRepeatable = true;

    /// Whether the network layer may send it again when a connection drops before the reply: only a repeatable
    /// request of a method that means the same however often it comes.
    bool mayBeResent() const;
};

/// The head of a reply.
struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers{};
    /// Where the reply came from, after any redirects.
    QString url{};

    /// Whether the status is 200 to 299.
    bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
    std::optional<qint64> expectedContentLength() const;
    /// "Content-Type" in lower case and without its parameters; empty when there is none.
    QString mimeType() const;
};

} // namespace qh
