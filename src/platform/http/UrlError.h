#pragma once

#include "platform/Error.h"

namespace qh {

/// The domain of errors that keep a request from getting its whole reply.
inline const QString kUrlErrorDomain = u"com.lanternfield.url"_s;

enum UrlErrorCode {
    kUrlErrorUnknown = -1,
    kUrlErrorCancelled = -999,
    kUrlErrorBadUrl = -1000,
    kUrlErrorTimedOut = -1001,
    kUrlErrorUnsupportedUrl = -1002,
    kUrlErrorCannotFindHost = -1003,
    kUrlErrorCannotConnectToHost = -1004,
    kUrlErrorNetworkConnectionLost = -1005,
    kUrlErrorTooManyRedirects = -1007,
    kUrlErrorNotConnectedToInternet = -1009,
    kUrlErrorBadServerResponse = -1011,
    kUrlErrorUserCancelledAuthentication = -1012,
    kUrlErrorCannotDecodeContentData = -1016,
    kUrlErrorSecureConnectionFailed = -1200,
    kUrlErrorCannotWriteToFile = -3003,
};

/// The error of that code, with a description fit to show.
Error urlError(UrlErrorCode code);

} // namespace qh
