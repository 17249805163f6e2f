#include "foundation/Errors.h"

#include "platform/http/UrlError.h"

namespace qh {

Error lf_quillhavenErrorWithCode(int code, Value::Object userInfo) {
    return {kQuillhavenErrorDomain, code, {}, std::move(userInfo)};
}

bool lf_isQuillhavenErrorCode(const MaybeError &error, int code) {
    return error && error->is(kQuillhavenErrorDomain, code);
}

KVQErrorType kvqErrorType(const Error &error) {
    if (error.domain != kUrlErrorDomain)
        return KVQErrorType::Other;
    return error.code == kUrlErrorCannotConnectToHost ? KVQErrorType::CannotConnect : KVQErrorType::Network;
}

Exception::Exception(QString name, QString reason, Value::Object userInfo)
    : std::runtime_error(reason.toStdString()), name(std::move(name)), reason(std::move(reason)),
      userInfo(std::move(userInfo)) {}

Exception lf_exceptionWithName(const Error &error, const QString &name) {
    Value::Object userInfo = error.userInfo;
    if (!error.domain.isEmpty())
        userInfo.insert(u"lf_domain"_s, error.domain);
    userInfo.insert(u"lf_code"_s, error.code);
    return {name, error.localizedDescription(), userInfo};
}

} // namespace qh
