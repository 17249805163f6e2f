#pragma once

#include "platform/Value.h"

namespace qh {

/// A failure, as a value.
struct Error {
    QString domain;
    int code = 0;
    /// What to tell the user; may be empty.
    QString message;
    Value::Object userInfo;

    bool is(const QString &otherDomain, int otherCode) const { return domain == otherDomain && code == otherCode; }
    /// The message, or a general sentence that names domain and code.
    QString localizedDescription() const;
    /// A readable form for logs.
    QString description() const;

    friend bool operator==(const Error &, const Error &) = default;
};

/// Absent means success.
using MaybeError = std::optional<Error>;

} // namespace qh
