/*
 * Turns a method, an address and a parameter value into an HttpRequest that carries the
 * serializer's headers and time-out. The method decides where parameters go: into the query for
 * GET, HEAD and DELETE, otherwise into a JSON, form-encoded or multipart body. Both kinds of form
 * start from a plain request without parameters and then add their own content type and body.
 * Queries and forms share one flattening step, so nested values get the same field names in each.
 */
#include "sync/http/RequestSerializer.h"

#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "sync/http/LFWebServices.h"

namespace qh {
namespace {

using Fields = QList<std::pair<QString, Value>>;

/// Nested values take the names "list[]" and "object[member]".
void flatten(const QString &name, const Value &value, Fields &fields) {
    if (value.isObject()) {
        const Value::Object members = value.toObject();
        for (const auto &[key, member] : members.asKeyValueRange())
            flatten(name.isEmpty() ? key : name + u'[' + key + u']', member, fields);
    } else if (value.isArray()) {
        for (const Value &element : value.toArray())
            flatten(name + u"[]"_s, element, fields);
    } else {
        // A leaf, null included, becomes one field: {"a": {"b": [1, 2]}} gives "a[b][]" twice,
        // with 1 and then 2. An empty object or array has no leaf and so leaves no field at all.
        fields.append({name, value});
    }
}

Fields fieldsOf(const Value::Object &parameters) {
    Fields fields;
    flatten({}, parameters, fields);
    return fields;
}

QString queryOf(const Value::Object &parameters) {
    QStringList items;
    for (const auto &[name, value] : fieldsOf(parameters)) {
        const QString key = lf_stringByEncodingURLParameter(name);
        // A null parameter is sent as its bare name, without "=", which keeps it apart from an
        // empty text.
        items.append(value.isNull() ? key : key + u'=' + lf_stringByEncodingURLParameter(value.toText()));
    }
    return items.join(u'&');
}

// A quote or line break in a name would end the quoted text or the header line early, so these
// three characters are percent-escaped.
QByteArray quoted(const QString &name) {
    return '"' + name.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A") + '"';
}

} // namespace

HttpRequest RequestSerializer::request(const QString &method, const QString &url, const Value &parameters) const {
    HttpRequest request{.method = method, .url = url, .headers = headers, .timeout = timeout};
    if (method == u"GET" || method == u"HEAD" || method == u"DELETE") {
        request.url = lf_stringByAppendingQueryString(url, queryOf(parameters.toObject()));
    } else if (!parameters.isNull()) {
        // A content type among the serializer's own headers wins over the JSON default.
        if (!headers.value(kHTTPHeaderKeyContentType))
            request.headers.set(kHTTPHeaderKeyContentType, kJsonMediaType);
        // Parameters that cannot be written as JSON leave an empty body; the request is still
        // returned.
        request.body = dataWithJsonObject(parameters).value_or(QByteArray());
    }
    return request;
}

HttpRequest RequestSerializer::formRequest(const QString &method, const QString &url,
                                           const Value::Object &parameters) const {
    if (method == u"GET" || method == u"HEAD" || method == u"DELETE")
        return request(method, url, parameters);
    // Made without parameters, so that no JSON body is built first. The content type set next
    // replaces one from the common headers.
    HttpRequest form = request(method, url);
    form.headers.set(kHTTPHeaderKeyContentType, u"application/x-www-form-urlencoded"_s);
    form.body = queryOf(parameters).toUtf8();
    return form;
}

HttpRequest RequestSerializer::multipartRequest(const QString &url, const Value::Object &parameters,
                                                const QList<FormFile> &files) const {
    // A new UUID for each form keeps the delimiter from turning up within a part's content, which
    // is not searched for it.
    const QString boundary = UUIDString();
    const QByteArray delimiter = "--" + boundary.toLatin1();
    const QByteArray partHead = delimiter + "\r\nContent-Disposition: form-data; name=";

    HttpRequest form = request(u"POST"_s, url);
    form.headers.set(kHTTPHeaderKeyContentType, u"multipart/form-data; boundary="_s + boundary);
    for (const auto &[name, value] : fieldsOf(parameters))
        form.body += partHead + quoted(name) + "\r\n\r\n" + value.toText().toUtf8() + "\r\n";
    for (const FormFile &file : files) {
        form.body += partHead + quoted(file.fieldName) + "; filename=" + quoted(file.fileName) +
                     "\r\nContent-Type: " + file.mimeType.toLatin1() + "\r\n\r\n" + file.content + "\r\n";
    }
    // Each part ends with a line break, so the delimiter starts a line of its own. The two added
    // hyphens mark the end of the form.
    form.body += delimiter + "--\r\n";
    return form;
}

} // namespace qh
