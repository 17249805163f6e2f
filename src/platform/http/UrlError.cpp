/*
 * Builds the errors of failed requests: a switch picks an English sentence for the code, and the
 * error carries both in the URL error domain.
 */
#include "platform/http/UrlError.h"

#include "platform/Text.h"

namespace qh {
namespace {

QString descriptionOf(UrlErrorCode code) {
    // There is no default label, so a compiler that checks enum switches can point out a new code
    // without a text. The unknown code, and a value outside the enum, get the general sentence at
    // the end.
    switch (code) {
    case kUrlErrorCancelled:
        return u"The request was cancelled."_s;
    case kUrlErrorBadUrl:
        return u"The address is not valid."_s;
    case kUrlErrorTimedOut:
        return u"The request timed out."_s;
    case kUrlErrorUnsupportedUrl:
        return u"This kind of address is not supported."_s;
    case kUrlErrorCannotFindHost:
        return u"The server could not be found."_s;
    case kUrlErrorCannotConnectToHost:
        return u"Could not connect to the server."_s;
    case kUrlErrorNetworkConnectionLost:
        return u"The network connection was lost."_s;
    case kUrlErrorTooManyRedirects:
        return u"The server redirected too many times."_s;
    case kUrlErrorNotConnectedToInternet:
        return u"The Internet connection appears to be offline."_s;
    case kUrlErrorBadServerResponse:
        return u"The server gave a bad response."_s;
    case kUrlErrorUserCancelledAuthentication:
        return u"The server refused the credentials."_s;
    case kUrlErrorCannotDecodeContentData:
        return u"The server's response could not be read."_s;
    case kUrlErrorSecureConnectionFailed:
        return u"A secure connection to the server could not be made."_s;
    case kUrlErrorCannotWriteToFile:
        return u"The download could not be saved."_s;
    case kUrlErrorUnknown:
        break;
    }
    return u"The request could not be completed."_s;
}

} // namespace

Error urlError(UrlErrorCode code) {
    // The enumerator goes in as its number: `kUrlErrorTimedOut` gives code -1001 with the text for
    // a time-out.
    return Error{kUrlErrorDomain, code, descriptionOf(code)};
}

} // namespace qh
