/*
 * Encodes and decodes text by way of its UTF-8 bytes, and builds or reads queries by plain string
 * handling, without splitting the rest of the URL. The encoders differ only in the ASCII
 * characters they spare. Decoding answers nothing on bad input, and the query reader then drops
 * the pair concerned.
 */
#include "foundation/urls/UrlText.h"

#include "foundation/strings/Strings.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cctype>

namespace qh {

QString urlEscape(const QString &text) {
    // The first argument lists what to spare, the second what to encode although it would normally
    // be spared: "a.b*c" becomes "a%2Eb*c".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("'*,", ".~"));
}

QString lf_stringByEncodingURLParameter(const QString &text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

// Meant for unescaped text: a "%" is encoded again, so "%20" becomes "%2520".
QString stringByAddingPercentEscapes(const QString &text) {
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!$&'()*+,/:;=?@"));
}

MaybeText urlUnescape(QStringView text) {
    if (!text.contains(u'%'))
        return text.toString();
    const QByteArray bytes = text.toUtf8();
    const auto isHexDigit = [&](qsizetype index) { return index < bytes.size() && std::isxdigit(uchar(bytes[index])); };
    // fromPercentEncoding reports no errors, so malformed escapes are looked for beforehand;
    // "100%" and "%4x" end here.
    for (qsizetype index = bytes.indexOf('%'); index >= 0; index = bytes.indexOf('%', index + 1)) {
        if (!isHexDigit(index + 1) || !isHexDigit(index + 2))
            return std::nullopt;
    }
    // Stateless makes a sequence cut short at the end, such as "%C3" alone, an error instead of a
    // remainder kept for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work on conversion to QString, so this must come before hasError.
    const QString decoded = decoder(QByteArray::fromPercentEncoding(bytes));
    return decoder.hasError() ? std::nullopt : MaybeText(decoded);
}

QString lf_stringByEscapingFileURL(const QString &path) {
    return u"file:/"_s + stringByAddingPercentEscapes(path).replace(u'/', u"//"_s);
}

MaybeText lf_stringByUnescapingFileURL(const QString &url) {
    MaybeText path = urlUnescape(url);
    if (path)
        path->replace(u"file:/"_s, u"/"_s).replace(u"//"_s, u"/"_s);
    return path;
}

QString lf_parameterString(const Value::Object &parameters, const ParameterFilter &accepts) {
    QStringList pairs;
    for (const auto &[key, value] : parameters.asKeyValueRange()) {
        const MaybeText text = LFStringFromObject(value);
        // An empty filter accepts everything, and has to be tested first because calling an empty
        // std::function throws.
        if (text && (!accepts || accepts(key, value)))
            pairs.append(key + u'=' + *text);
    }
    return pairs.join(u'&');
}

QString lf_parameterStringWithFilter(const Value::Object &parameters, const QStringList &keysToLeaveOut) {
    return lf_parameterString(parameters,
                              [&](const QString &key, const Value &) { return !keysToLeaveOut.contains(key); });
}

QString lf_stringByAppendingQueryString(const QString &url, const QString &query) {
    if (!lf_hasVisibleText(query))
        return url;
    return url + (url.contains(u'?') ? u'&' : u'?') + query;
}

QString lf_stringByAddingQueryParameters(QString url, const Value::Object &parameters) {
    if (!url.contains(u'?'))
        url += u'?';
    for (const auto &[key, value] : parameters.asKeyValueRange()) {
        // "x" with a=1 becomes "x?a=1", and "x?b=2" becomes "x?b=2&a=1". Without parameters, "x"
        // still gains its "?".
        if (!url.endsWith(u'&') && !url.endsWith(u'?'))
            url += u'&';
        url += key + u'=' + lf_coalesceString(value);
    }
    return url;
}

Value::Object lf_queryParametersAsDictionary(const QString &url) {
    static const QRegularExpression delimiter(u"(?:^|[?&;])\\s*"_s);
    Value::Object parameters;
    for (const QString &token : url.split(delimiter, Qt::SkipEmptyParts)) {
        const QStringList parts = token.split(u'=');
        // This also drops what stands before the "?" when it has no "=". "a=" passes, with an
        // empty value.
        if (parts.size() != 2)
            continue;
        // Decoding comes after the split, so an escaped delimiter stays in the value: "a=b%3Dc"
        // gives "b=c".
        const MaybeText key = urlUnescape(parts[0]);
        const MaybeText value = urlUnescape(parts[1]);
        if (key && value)
            parameters.insert(*key, *value);
    }
    return parameters;
}

MaybeText lf_queryParameterWithName(const QString &url, const QString &name) {
    return name.isEmpty() ? std::nullopt : lf_queryParametersAsDictionary(url).value(name).asText();
}

} // namespace qh
