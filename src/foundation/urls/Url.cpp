/*
 * Splits a URL's text into its parts once, in the constructor, and answers later questions from
 * those parts, decoding only when asked. Text from outside enters through fromString, which
 * refuses what the constructor does not check. The appending methods leave the URL as it is and
 * build a new one from its text, using m_pathEnd to find where the path stops. Queries, parameters
 * and mail headers all go through pairsOf.
 */
#include "foundation/urls/Url.h"

#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"

#include <QRegularExpression>

namespace qh {
namespace {

/// Cuts the text at the first `mark` from `start` on, and answers what followed it.
MaybeText cutOff(QString &text, QChar mark, qsizetype start = 0) {
    const qsizetype index = text.indexOf(mark, start);
    if (index < 0)
        return std::nullopt;
    const QString tail = text.sliced(index + 1);
    text.truncate(index);
    return tail;
}

// Items without "=" or with an undecodable value are left out, and keys stay escaped.
// "a=1&b&c=%20" gives "a" and "c", the latter a blank.
Value::Object pairsOf(const QString &text, QChar separator, bool lowerCaseKeys) {
    Value::Object pairs;
    for (const QString &item : text.split(separator)) {
        const QStringList parts = item.split(u'=');
        if (const MaybeText value = parts.size() >= 2 ? urlUnescape(parts.last()) : std::nullopt)
            pairs.insert(lowerCaseKeys ? parts.first().toLower() : parts.first(), *value);
    }
    return pairs;
}

QRegularExpressionMatch hostAndPort(const MaybeText &netLocation) {
    // The branch reset `(?|` numbers both host forms as group 1, so the port is always group 2.
    // "me:pw@[::1]:8080" gives "::1" and "8080".
    static const QRegularExpression pattern(uR"(^(?:.*@)?(?|\[(.*)\]|([^:]*))(?::(\d+))?)"_s);
    return pattern.match(netLocation.value_or(QString()));
}

} // namespace

std::optional<Url> Url::fromString(const MaybeText &text) {
    static const QRegularExpression flaw(uR"([^A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]|%(?![0-9A-Fa-f]{2}))"_s);
    // A lone surrogate makes the match itself fail, which would look like finding no flaw, so
    // UTF-16 is checked first.
    if (!lf_hasText(text) || !text->isValidUtf16() || text->contains(flaw))
        return std::nullopt;
    return Url(*text);
}

Url::Url(QString text) : m_text(std::move(text)) {
    static const QRegularExpression head(uR"(^(?:([A-Za-z][A-Za-z0-9+.\-]*):)?(?://([^/]*))?)"_s);
    QString rest = m_text;
    // The order matters, as a "?" after the "#" belongs to the fragment: "a?b#c?d" has the query
    // "b" and the fragment "c?d".
    m_fragment = cutOff(rest, u'#');
    m_query = cutOff(rest, u'?');
    // Both groups are optional, so this matches any text, if only with length 0, and the path
    // begins where the match ends.
    const QRegularExpressionMatch match = head.match(rest);
    if (match.capturedLength(1) > 0)
        m_scheme = match.captured(1);
    if (match.capturedLength(2) > 0)
        m_netLocation = match.captured(2);
    m_path = rest.sliced(match.capturedLength());
    // Only the last segment gives up its parameters: "/a;b/c;d" leaves the path "/a;b/c" and the
    // parameters "d".
    m_parameterString = cutOff(m_path, u';', m_path.lastIndexOf(u'/') + 1);
    m_pathEnd = match.capturedLength() + m_path.size();
}

MaybeText Url::host() const {
    const QString host = hostAndPort(m_netLocation).captured(1);
    return host.isEmpty() ? std::nullopt : urlUnescape(host);
}

std::optional<int> Url::port() const {
    bool hasPort = false;
    // toInt also fails on a number too large for an int, so such a port counts as absent.
    const int port = hostAndPort(m_netLocation).captured(2).toInt(&hasPort);
    return hasPort ? std::optional(port) : std::nullopt;
}

QString Url::path() const {
    // Escapes that do not decode to UTF-8, such as "%FF", leave the whole path as written.
    QString path = urlUnescape(m_path).value_or(m_path);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString Url::lastPathComponent() const {
    const QString whole = path();
    return whole == u"/" ? whole : whole.section(u'/', -1);
}

bool Url::lf_isKvUrl() const {
    return m_scheme && m_scheme->startsWith(u"kv", Qt::CaseInsensitive);
}

bool Url::lf_isWebUrl() const {
    return m_scheme && m_scheme->startsWith(u"http", Qt::CaseInsensitive);
}

MaybeText Url::pathComponentAtIndex(qsizetype index) const {
    const QString whole = path().trimmed();
    const QStringList pieces = whole.sliced(whole.startsWith(u'/') ? 1 : 0).split(u'/');
    // Splitting an empty text still yields one empty piece, so a URL without a path has to be
    // caught here.
    if (whole.isEmpty() || index < 0 || index >= pieces.size())
        return std::nullopt;
    return pieces[index];
}

std::optional<Value::Object> Url::queryParameters(bool lowerCaseKeys) const {
    if (m_query && m_query->isEmpty())
        return std::nullopt;
    // An absent query becomes an empty text, whose single item has no "=", so the result is an
    // empty object and not nothing.
    return pairsOf(m_query.value_or(QString()), u'&', lowerCaseKeys);
}

std::optional<Value::Object> Url::parameters() const {
    if (m_parameterString && m_parameterString->isEmpty())
        return std::nullopt;
    return pairsOf(m_parameterString.value_or(QString()).toLower(), u';', true);
}

MaybeText Url::parameterWithName(const QString &name) const {
    const std::optional<Value::Object> pairs = parameters();
    return name.isEmpty() || !pairs ? std::nullopt : pairs->value(name.trimmed().toLower()).asText();
}

std::optional<Value::Object> Url::mailToParameterDictionary() const {
    if (m_scheme != u"mailto"_s)
        return std::nullopt;
    // Starts from the full text, past the scheme and its colon, because m_path has already lost
    // anything after a ";".
    QString recipient = m_text.sliced(m_scheme->size() + 1);
    const MaybeText headers = cutOff(recipient, u'?');
    Value::Object fields{{u"recipient"_s, recipient}};
    fields.insert(pairsOf(headers.value_or(QString()), u'&', true));
    return fields;
}

std::optional<Url> Url::URLByAppendingPathComponents(const QStringList &components) const {
    if (components.isEmpty())
        return std::nullopt;
    QString text = m_text.first(m_pathEnd);
    for (const QString &component : components) {
        if (!text.endsWith(u'/'))
            text += u'/';
        const QString encoded = stringByAddingPercentEscapes(component.sliced(component.startsWith(u'/') ? 1 : 0));
        // The escaper leaves "?" and ";" alone, but inside a path they would start a query or
        // parameters.
        text += QString(encoded).replace(u'?', u"%3F"_s).replace(u';', u"%3B"_s);
    }
    return Url(text + m_text.sliced(m_pathEnd));
}

std::optional<Url> Url::URLByAppendingQueryString(const QString &query) const {
    if (!lf_hasVisibleText(query))
        return *this;
    // Goes back through fromString because the query comes unencoded and may hold a blank or a
    // stray "%".
    return fromString(QString(m_text + (m_query ? u'&' : u'?') + query));
}

} // namespace qh
