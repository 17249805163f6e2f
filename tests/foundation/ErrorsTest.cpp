/*
 * Checks that only the cannot-connect code within the URL error domain is classed as
 * CannotConnect, while that same code under another domain counts as Other, so the domain decides
 * before the code does.
 */
#include "foundation/Errors.h"

#include "platform/http/UrlError.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(Errors, TellAnUnreachableServerFromOtherFailures) {
    // The last row repeats the first row's code under another domain; a classifier that looked at
    // the code alone would fail on it.
    const std::pair<Error, KVQErrorType> cases[] = {
        {{kUrlErrorDomain, kUrlErrorCannotConnectToHost}, KVQErrorType::CannotConnect},
        {{kUrlErrorDomain, kUrlErrorTimedOut}, KVQErrorType::Network},
        {{kUrlErrorDomain, kUrlErrorBadServerResponse}, KVQErrorType::Network},
        {{u"com.lanternfield.file"_s, kUrlErrorCannotConnectToHost}, KVQErrorType::Other},
    };
    for (const auto &[error, type] : cases)
        EXPECT_EQ(kvqErrorType(error), type) << error.description().toStdString();
}

} // namespace
} // namespace qh
