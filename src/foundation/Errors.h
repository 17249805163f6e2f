#pragma once

#include "platform/Error.h"

#include <stdexcept>

namespace qh {

inline const QString kQuillhavenErrorDomain = u"com.lanternfield.quillhaven"_s;
/// The user may not see or do what was asked.
inline constexpr int kQuillhavenErrorAccessRestricted = 10;

Error lf_quillhavenErrorWithCode(int code, Value::Object userInfo = {});
bool lf_isQuillhavenErrorCode(const MaybeError &error, int code);

/// Lets a screen tell an unreachable server from other failures.
enum class KVQErrorType { Other = 1, Network = 2, CannotConnect = 3 };
KVQErrorType kvqErrorType(const Error &error);

/// A named failure that should never happen, for the crash reporters. It is mostly reported, not thrown.
struct Exception : std::runtime_error {
    Exception(QString name, QString reason = {}, Value::Object userInfo = {});

    QString description() const { return name + u": "_s + reason; }

    QString name;
    QString reason;
    Value::Object userInfo;
};

/// Carries the error's description as its reason, and its domain and code as "lf_domain" and "lf_code".
Exception lf_exceptionWithName(const Error &error, const QString &name);

} // namespace qh
