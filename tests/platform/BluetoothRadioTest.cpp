/*
 * Checks how the radio behaves on a machine with no Bluetooth adapter: the state is reported as
 * unsupported, requests fail through the listener instead of hanging, and the log mentions it
 * once. On a machine with an adapter the test skips itself.
 */
#include "platform/bluetooth/BluetoothRadio.h"

#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(BluetoothRadio, AMachineWithoutAnAdapterSaysSoAtOnceAndNothingWaits) {
    const auto radio = BluetoothRadio::create();
    ASSERT_TRUE(radio);
    QList<RadioState> states;
    QStringList failed;
    // The outer optional tells whether the callback came at all, the inner one whether it carried
    // an error; both must be set for the failure expected below.
    std::optional<std::optional<RadioError>> advertised;
    radio->setListener({.stateChanged = [&](RadioState state) { states.append(state); },
                        .advertisingStarted = [&](const std::optional<RadioError> &error) { advertised = error; },
                        .connectFailed = [&](const QString &peer, const RadioError &) { failed.append(peer); }});
    const LogRecorder log;
    const QByteArray console = standardErrorOf([&] {
        radio->requestState(true);
        ASSERT_TRUE(waitUntil([&] { return !states.isEmpty(); }, std::chrono::seconds(5)));
        // Leaves just the lambda, before any scan or advertising starts on a real adapter. The
        // same check is repeated outside, where the skip can end the test itself.
        if (states.first() != RadioState::Unsupported)
            return;
        radio->startScan({});
        radio->startBeaconScan();
        radio->startAdvertising(u"phone"_s, {{QUuid::createUuid(), {{QUuid::createUuid(), "value"}}}});
        radio->connectPeer(u"D3D3B5E6-0000-4000-8000-000000000001"_s);
        // Lets answers already queued for the main thread arrive before they are counted.
        drainMainQueue();
    });
    if (states.first() != RadioState::Unsupported)
        GTEST_SKIP() << "this machine has Bluetooth";
    EXPECT_EQ(states, QList<RadioState>{RadioState::Unsupported});
    EXPECT_TRUE(advertised && *advertised) << "advertising fails";
    EXPECT_EQ(failed.size(), 1) << "a connection fails";
    EXPECT_EQ(radio->peerState(u"D3D3B5E6-0000-4000-8000-000000000001"_s), PeerState::Disconnected);
    radio->stopScan();
    radio->stopBeaconScan();
    // That there is no adapter is said once in the log, and not on the console.
    EXPECT_EQ(console, QByteArray());
    EXPECT_EQ(log.text().count(u"Bluetooth is unavailable"_s), 1) << log.text().toStdString();
}

} // namespace qh::test
