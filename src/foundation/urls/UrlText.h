#pragma once

#include "platform/Value.h"

#include <functional>

/// Escaping, and building and reading queries, on URLs that are still plain text.
/// The builders never encode: their callers do.
namespace qh {

/// Percent-encodes what may not stand in a URL, and ":/.?&=;+!@$()~".
QString urlEscape(const QString &text);
/// Percent-encodes all but letters, digits and "-._~".
QString lf_stringByEncodingURLParameter(const QString &text);
/// Percent-encodes only what may not stand in a URL, "%" and "#" among it.
QString stringByAddingPercentEscapes(const QString &text);
/// Nothing when an escape is malformed or the bytes are not UTF-8. "+" stays.
MaybeText urlUnescape(QStringView text);

/// "/a b/c" becomes "file:///a%20b//c".
QString lf_stringByEscapingFileURL(const QString &path);
MaybeText lf_stringByUnescapingFileURL(const QString &url);

using ParameterFilter = std::function<bool(const QString &key, const Value &value)>;
/// "a=1&b=2" of the texts and numbers that the filter accepts.
QString lf_parameterString(const Value::Object &parameters, const ParameterFilter &accepts = {});
QString lf_parameterStringWithFilter(const Value::Object &parameters, const QStringList &keysToLeaveOut);

/// Appends the query after "?" or "&"; a blank query changes nothing.
QString lf_stringByAppendingQueryString(const QString &url, const QString &query);
/// Appends every pair; a value that is no text leaves just "key=".
QString lf_stringByAddingQueryParameters(QString url, const Value::Object &parameters);

/// The decoded "key=value" tokens between "?", "&" and ";". Tokens with a second "=" or a bad escape are ignored.
Value::Object lf_queryParametersAsDictionary(const QString &url);
MaybeText lf_queryParameterWithName(const QString &url, const QString &name);

} // namespace qh
