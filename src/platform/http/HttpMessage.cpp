/*
 * Looks up and replaces header fields, and derives answers from them, such as a date, a length or
 * a media type. The readers go through `value`, and a missing field gives an absent or empty
 * answer, except in `trustedAnswerDate`, which falls back on the device's clock.
 */
#include "platform/http/HttpMessage.h"

#include "platform/DateFormatter.h"
#include "platform/Text.h"

#include <algorithm>

namespace qh {
namespace {

// The result holds `name` by reference, so it must not outlive the caller's string.
auto isNamed(const QString &name) {
    return [&name](const HttpHeaders::Field &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; };
}

} // namespace

MaybeText HttpHeaders::value(const QString &name) const {
    const auto field = std::ranges::find_if(m_fields, isNamed(name));
    if (field == m_fields.end())
        return std::nullopt;
    return field->second;
}

std::optional<QDateTime> HttpHeaders::date() const {
    static const auto &formatter = *new DateFormatter(u"EEE, d MMM yyyy HH:mm:ss z");
    return formatter.dateFromString(value(u"Date"_s).value_or(QString()));
}

QDateTime trustedAnswerDate(const HttpHeaders &answer) {
    const QDateTime now = Clock::now();
    const QDateTime latest = now.addSecs(std::chrono::seconds(kAnswerDateAllowance).count());
    // With the clock at 12:00, a "Date" of 12:10 gives 12:05, while 11:50 stays 11:50.
    return std::min(answer.date().value_or(now), latest);
}

std::optional<QDateTime> basisNoLaterThanAnswer(const std::optional<QDateTime> &newest, const HttpHeaders &answer) {
    if (!newest)
        return std::nullopt;
    return std::min(*newest, trustedAnswerDate(answer));
}

bool isRefusalStatus(qint64 statusCode) {
    constexpr qint64 kRequestTimeout = 408, kTooManyRequests = 429;
    return statusCode >= 400 && statusCode < 500 && statusCode != kRequestTimeout && statusCode != kTooManyRequests;
}

void HttpHeaders::set(const QString &name, const MaybeText &value) {
    // A replaced field moves to the end, since the old one is erased and the new one appended.
    std::erase_if(m_fields, isNamed(name));
    if (value)
        m_fields.emplace_back(name, *value);
}

void HttpHeaders::merge(const HttpHeaders &other) {
    for (const auto &[name, value] : other)
        set(name, value);
}

bool HttpRequest::mayBeResent() const {
    static const QStringList idempotent{u"GET"_s, u"HEAD"_s, u"PUT"_s, u"DELETE"_s, u"OPTIONS"_s};
    return isRepeatable && idempotent.contains(method);
}

std::optional<qint64> HttpResponse::expectedContentLength() const {
    bool isNumber = false;
    const qint64 length = headers.value(u"Content-Length"_s).value_or(QString()).toLongLong(&isNumber);
    // Refuses text such as "abc" and negative numbers; a missing field reads as empty text, which
    // is no number either.
    if (!isNumber || length < 0)
        return std::nullopt;
    return length;
}

QString HttpResponse::mimeType() const {
    return headers.value(u"Content-Type"_s).value_or(QString()).section(u';', 0, 0).trimmed().toLower();
}

} // namespace qh
