#include "platform/http/Origin.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

TEST(Origin, SchemeHostAndPortDecideWithDefaultPorts) {
    const struct {
        const char *one;
        const char *other;
        bool same;
    } cases[] = {
        {"https://hub.example/a", "https://hub.example/b?x=1", true},
        {"https://hub.example", "https://hub.example:443/", true},
        {"http://hub.example:80/x", "http://hub.example", true},
        {"HTTPS://Hub.Example", "https://hub.example", true},
        {"wss://hub.example", "wss://hub.example:443", true},
        {"http://127.0.0.1:41234/photos", "http://127.0.0.1:41234/client", true},
        {"https://hub.example", "http://hub.example", false},
        {"http://hub.example:443", "https://hub.example", false},
        {"https://hub.example", "https://hub.example:8443", false},
        {"http://127.0.0.1:41234", "http://127.0.0.1:41235", false},
        {"http://127.0.0.1:41234", "http://localhost:41234", false},
        {"https://hub.example", "https://hub.example.evil.test", false},
        {"https://works.example", "https://hub.works.example", false},
        {"https://hub.example", "https://user@hub.example", true},
        {"file:///tmp/a", "file:///tmp/a", false},
        {"photos", "photos", false},
        {"", "", false},
    };
    for (const auto &[one, other, same] : cases) {
        EXPECT_EQ(isSameOrigin(QUrl(one), QUrl(other)), same) << one << " and " << other;
        EXPECT_EQ(isSameOrigin(QUrl(other), QUrl(one)), same) << other << " and " << one;
    }
}

} // namespace
} // namespace qh::test
