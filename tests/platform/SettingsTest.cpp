#include "platform/ApplicationState.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Home.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(UserDefaults, EveryKindOfValueSurvivesARestart) {
    const Value stored = Value::Object{{"text", u"<ü & \"q\">"_s},
                                       {"", ""},
                                       {"numbers", Value::Array{-5, qint64(1) << 40, 0.25, true}},
                                       {"bytes", QByteArray("a\0b", 3)},
                                       {"date", instant("2016-05-01T12:00:00Z")}};
    userDefaults().set("kept", stored);
    userDefaults().set("removed", 1);
    userDefaults().remove("removed");

    const UserDefaults restarted;
    EXPECT_EQ(restarted.value("kept"), stored);
    EXPECT_EQ(restarted.keys(), QStringList{"kept"});
}

TEST(PropertyList, MalformedDataGivesNothing) {
    for (const char *data : {"", "hello", "bplist00 and no more", "<plist><dict><key>a</key><string>b"})
        EXPECT_EQ(parsePropertyList(data), std::nullopt) << data;
}

TEST(Bundle, FindsItsOwnFilesOnly) {
    EXPECT_EQ(Bundle::infoText("CFBundleDisplayName"), "Quillhaven");
    EXPECT_TRUE(Bundle::resourcePath("Info.plist"));
    EXPECT_FALSE(Bundle::resourcePath("../../bin"));
}

TEST(Device, IdentitiesStayWithTheHome) {
    const QString home = Home::path();
    const QStringList first{Device::vendorId(), Device::pushToken()};
    EXPECT_TRUE(first[1].contains(QRegularExpression("^[0-9a-f]{64}$")));
    Home::setPath(home + "/another");
    EXPECT_NE(Device::vendorId(), first[0]);
    Home::setPath(home);
    EXPECT_EQ((QStringList{Device::vendorId(), Device::pushToken()}), first);
}

TEST(ApplicationState, EachStepIsAnnouncedOnce) {
    const NoticeRecorder recorder{kApplicationWillResignActive, kApplicationDidEnterBackground,
                                  kApplicationWillEnterForeground, kApplicationDidBecomeActive};
    for (const auto state : {ApplicationState::Background, ApplicationState::Background, ApplicationState::Active})
        setApplicationState(state);
    EXPECT_EQ(recorder.names(), (QStringList{kApplicationWillResignActive, kApplicationDidEnterBackground,
                                             kApplicationWillEnterForeground, kApplicationDidBecomeActive}));
}

} // namespace qh::test
