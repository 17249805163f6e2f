#pragma once

#include "platform/Value.h"

namespace qh {

// Tests and casts for values of unknown type. A QString or a MaybeText converts to a Value, so they serve those too.

/// A text that is not empty; blanks count.
bool lf_isStringWithAnyText(const Value &value);
/// A text that holds more than white space.
bool lf_isStringWithAnyVisibleText(const Value &value);
/// A text other than "<null>"; the empty text passes.
bool lf_isStringWithNonNullText(const Value &value);
/// The text; anything else, numbers too, gives the empty text.
QString lf_coalesceString(const Value &value);
/// A text, or a number's digits; nothing for anything else.
MaybeText LFStringFromObject(const Value &value);

bool lf_hasText(const MaybeText &text);
bool lf_hasVisibleText(const MaybeText &text);
bool isNilOrEmpty(const MaybeText &text);
/// False when either is absent.
bool isEqualIgnoreCase(const MaybeText &text, const MaybeText &other);
bool lf_hasOneOfPrefixes(const QString &text, const QStringList &prefixes);
/// Compares the leading integers: negative, zero or positive. Anything equals an empty `other`.
int compareAsNumericInt(const QString &text, const QString &other);

/// The elements joined with ", ".
QString lf_csvString(const Value::Array &elements);
int wordCount(const QString &text);
/// The text cut to at most `length` UTF-16 units, after its last whole character there: never inside a surrogate
/// pair, before a combining mark, or within a flag or a joined emoji.
QString wholeCharacterPrefix(const QString &text, qsizetype length);

/// Puts a pilcrow before every "%", "_" and pilcrow, for LIKE patterns that say ESCAPE '¶'.
QString sqlLikeEscape(QString text);
/// Puts a backslash before every double quote.
QString lf_stringByEscapingHtml(QString text);

/// A new random UUID in upper case.
QString UUIDString();
/// The MD5 digest in upper-case hex.
QString lf_MD5(const QByteArray &data);
/// The MD5 digest of the text's UTF-8 in lower-case hex; nothing for the empty text.
MaybeText stringFromMD5(const QString &text);

} // namespace qh
