#include "features/debug/DebugPorts.h"
#include "features/debug/KVQDebugAdditionCells.h"
#include "kit/controls/Switch.h"
#include "platform/Port.h"
#include "support/game/GameEvent.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Recorders.h"

namespace qh::test {
namespace {

/// A radio that does what it is asked, and finds one device when it scans.
struct LoopbackRadio final : PeerRadio {
    bool isBroadcasting() override { return !payload.isEmpty(); }
    void broadcastWithPeripheralPayload(const Value::Object &sent) override { payload = sent; }
    void endBroadcasting() override { payload.clear(); }
    bool isScanning() override { return scanning; }
    void scanForPeripheralsMatching(const Value::Object &services, Owner owner, Discovery found) override {
        scanning = true;
        wanted = services;
        owner.run([found, device = Value(payload)] { found({device}); });
    }
    void stopScanning() override { scanning = false; }

    Value::Object payload;
    Value::Object wanted;
    bool scanning = false;
};

struct RecordingLeads final : LeadGathering {
    QStringList submitUrlsForUser(const std::shared_ptr<User> &, const MaybeText &) override {
        return {u"https://leads.example/submit"_s};
    }
    MaybeError saveLeads(const QStringList &rawData, const QString &submitUrl) override {
        scans = rawData;
        url = submitUrl;
        return {};
    }
    void uploadLeads() override { uploaded = true; }

    QStringList scans;
    QString url;
    std::atomic_bool uploaded = false;
};

using DebugDevices = ScreenTest;

TEST_F(DebugDevices, WithoutARadioNothingSearchesBroadcastsOrScans) {
    showView(new KVQDebugBluetoothCell);
    EXPECT_TRUE(sees("Beacon Search Status: Not Searching"));
    tap("broadcastSwitch");
    EXPECT_FALSE(find<Switch>("broadcastSwitch")->isOn()) << "the switch shows what the radio does";
    tap("scanSwitch");
    EXPECT_FALSE(find<Switch>("scanSwitch")->isOn());
}

TEST_F(DebugDevices, TheRadioBroadcastsTheTestValuesAndLogsWhatItFinds) {
    auto &radio = installPort<PeerRadio, LoopbackRadio>();
    showView(new KVQDebugBluetoothCell);
    tap("broadcastSwitch");
    ASSERT_TRUE(find<Switch>("broadcastSwitch")->isOn());
    EXPECT_EQ(radio.payload["device_name"], Value("SmartNetworkService"));
    const Value service = Value(radio.payload)["device_services"]["1765742E-62D2-4E96-A105-F32E6D881721"];
    EXPECT_EQ(service["AEABBDA0-2A68-47FB-B795-3C2B6A5AE056"].asBytes(), "527d36298822e874b9000004");
    EXPECT_EQ(service["E51B100E-7AC0-44E8-9ED1-3BDE8FDA127E"].asBytes(), "g4IOT0chLo");

    const LogRecorder log;
    tap("scanSwitch");
    EXPECT_TRUE(find<Switch>("scanSwitch")->isOn());
    EXPECT_EQ(Value(radio.wanted)["1765742E-62D2-4E96-A105-F32E6D881721"].toTextList().size(), 2);
    EXPECT_TRUE(waitUntil([&] { return log.contains("Event OID: g4IOT0chLo"); }));
    EXPECT_TRUE(log.contains("Attendee OID: 527d36298822e874b9000004"));

    tap("broadcastSwitch");
    EXPECT_FALSE(radio.isBroadcasting());
}

TEST_F(DebugDevices, MockLeadsNeedALeadGatherer) {
    GameEvent event;
    showView(new KVQDebugMockDataCell);
    tap("Generate Leads");
    EXPECT_TRUE(promptTexts().contains("You must log in to an event to Generate Leads"));
    answer("Oh");

    auto &leads = installPort<LeadGathering, RecordingLeads>();
    tap("Generate Leads");
    ASSERT_TRUE(waitUntil([&] { return leads.uploaded.load(); }));
    EXPECT_EQ(leads.scans.size(), 1000);
    EXPECT_EQ(leads.scans.value(999), "random result 999");
    EXPECT_EQ(leads.url, "https://leads.example/submit");
}

TEST_F(DebugDevices, TheGameResetSaysWhetherThePlayerWasReset) {
    GameEvent event;
    event.signIn();
    showView(new KVQDebugGameCollectionViewCell);
    tap("resetPlayerButton");
    EXPECT_TRUE(promptTexts().contains("Yay!  Player was reset."));
    answer("Ok");

    event.services.fail({.path = u"/actions"_s, .method = u"DELETE"_s, .times = LocalServices::kAlways});
    tap("resetPlayerButton");
    EXPECT_TRUE(promptTexts().contains("Ooops something bad happened and player wasn't reset."));
}

} // namespace
} // namespace qh::test
