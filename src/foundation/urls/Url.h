#pragma once

#include "platform/Value.h"

namespace qh {

/// A URL that keeps its text. QUrl lower-cases hosts and re-encodes, which would spoil routes like "kv://eventGuide".
///
///     scheme://netLocation/path;parameterString?query#fragment
class Url {
public:
    /// Nothing for an empty or absent text, or one that holds a malformed escape or a character that may not stand in
    /// a URL (a blank, a quote, anything beyond ASCII).
    static std::optional<Url> fromString(const MaybeText &text);

    const QString &absoluteString() const { return m_text; }
    const QString &description() const { return m_text; }

    // Each part is as written, unless it says otherwise, and absent when the URL has none.
    const MaybeText &scheme() const { return m_scheme; }
    /// User, password, host and port.
    const MaybeText &lf_netLocation() const { return m_netLocation; }
    /// Decoded, in its own case.
    MaybeText host() const;
    std::optional<int> port() const;
    /// Decoded and without a trailing slash, except that "/" stays. Empty when there is none.
    QString path() const;
    QString lastPathComponent() const;
    const MaybeText &parameterString() const { return m_parameterString; }
    const MaybeText &query() const { return m_query; }
    const MaybeText &fragment() const { return m_fragment; }

    /// Whether the scheme begins with "kv", in either case: one of the app's own routes.
    bool lf_isKvUrl() const;
    /// Whether the scheme begins with "http", in either case.
    bool lf_isWebUrl() const;

    MaybeText pathComponentAtIndex(qsizetype index) const;
    MaybeText firstPathComponent() const { return pathComponentAtIndex(0); }
    MaybeText secondPathComponent() const { return pathComponentAtIndex(1); }

    /// The query's pairs, with decoded values. A value is what follows the item's last "="; a later item wins.
    /// Empty without a query; nothing for an empty one, as when the URL ends in "?".
    std::optional<Value::Object> queryParameters(bool lowerCaseKeys = false) const;
    /// The pairs of the parameter string, all in lower case. Empty without one; nothing for an empty one.
    std::optional<Value::Object> parameters() const;
    MaybeText parameterWithName(const QString &name) const;
    /// "recipient" and the headers, under lower-case keys. Nothing unless the scheme is "mailto".
    std::optional<Value::Object> mailToParameterDictionary() const;

    /// Encodes the components, but for their slashes. Nothing for no components.
    std::optional<Url> URLByAppendingPathComponents(const QStringList &components) const;
    /// Appends the query, unencoded, to the very end of the text; nothing when that makes it no URL.
    std::optional<Url> URLByAppendingQueryString(const QString &query) const;

    friend bool operator==(const Url &left, const Url &right) { return left.m_text == right.m_text; }

private:
    explicit Url(QString text);

    QString m_text;
    MaybeText m_scheme;
    MaybeText m_netLocation;
    QString m_path;
    qsizetype m_pathEnd = 0;
    MaybeText m_parameterString;
    MaybeText m_query;
    MaybeText m_fragment;
};

} // namespace qh
