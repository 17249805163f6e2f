#pragma once

#include "platform/Value.h"
#include "platform/http/HttpMessage.h"

namespace qh {

/// A file in a multipart form.
struct FormFile {
    QString fieldName;
    QString fileName;
    QString mimeType;
    QByteArray content;
};

/// Builds a client's requests, each with these headers and this time-out.
struct RequestSerializer {
    HttpHeaders headers;
    Seconds timeout = 60s;

    /// The parameters of GET, HEAD and DELETE travel in the query, those of other methods as a JSON body.
    /// Null means none.
    HttpRequest request(const QString &method, const QString &url, const Value &parameters = {}) const;
    /// The parameters as a form: in the query of GET, HEAD and DELETE, else as a form-encoded body.
    HttpRequest formRequest(const QString &method, const QString &url, const Value::Object &parameters) const;
    /// A POST of the parameters and the files as a form.
    HttpRequest multipartRequest(const QString &url, const Value::Object &parameters,
                                 const QList<FormFile> &files) const;
};

} // namespace qh
