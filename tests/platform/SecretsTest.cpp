#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(Secrets, NeverReachTheLog) {
    // SECRET becomes ***, and all else stays.
    for (QString text : {
             "https://a.example/token?client_id=1&client_secret=SECRET&code=SECRET#access_token=SECRET",
             "kv://login?response_type=code&merge_token=SECRET failed (Code=-1009, result_code=3)",
             "https://a.example/?redirect_uri=kv%3A%2F%2Fx%3Fcode%3DSECRET%26next%3D1",
             "https://login.example/event1/confirm/SECRET?device=1",
             "https://user:SECRET@a.example:8080/mail@home",
             R"({"access_token": "SECRET", "code": 5} {event_secret = SECRET; name = x})",
             "/attendee_directory/e1/sync?since=4&secret=SECRET and /oauth?auth_action=login&auth_method=email",
             "pub?auth=SECRET&uuid=u1&auth_key=SECRET {publish_key = SECRET; subscribe_key = SECRET}",
         }) {
        const LogRecorder log;
        logDebug("%@", text);
        EXPECT_EQ(log.text().trimmed(), text.replace("SECRET", "***"));
    }
}

} // namespace qh::test
