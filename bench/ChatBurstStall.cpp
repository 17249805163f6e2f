// A conversation on screen must leave the main thread free to draw while a burst of 20,000 messages arrives into it,
// and so must opening it again once it holds them: the longest wait between two turns of the event loop, over both,
// must stay within 50 ms.

#include "support/ChatPhone.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"

#include "features/messages/KVQMessagesViewController.h"
#include "support/platform/Wait.h"

#include <cstdio>

using namespace qh;
using namespace qh::test;

namespace {

constexpr int kBurst = 20'000;
/// Sent first, so that the program's first drawing of bubbles is done before anything is timed.
constexpr int kWarmUp = 20;

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    bench::ChatStage stage;
    bench::ChatPhone jonas(stage.services, stage.stores.filePath(u"jonas.sqlite"_s));
    auto conversation = bench::openConversation(stage, jonas, kWarmUp);
    if (!conversation)
        return 1;
    const QString &channel = conversation->channel;
    bench::ChatSender &sender = conversation->sender;

    // The burst, into the open conversation.
    bench::MainThreadStalls burstStalls;
    const bool burstShown = sender.send(channel, kBurst) && jonas.showsLast(kWarmUp + kBurst);
    const double burst = burstStalls.stop();
    if (!burstShown) {
        std::fprintf(stderr, "The open conversation showed %lld messages of %d.\n",
                     qint64(jonas.screen->model().numberOfMessages()), kWarmUp + kBurst);
        return 1;
    }

    // Then it is closed, and opened again with all that it holds.
    constexpr int kConversation = kWarmUp + kBurst;
    if (!jonas.close() || !waitUntil([&] { return jonas.kept(channel) == kConversation; }, std::chrono::minutes(3))) {
        std::fprintf(stderr, "Jonas's phone stored %lld messages of %d.\n", qint64(jonas.kept(channel)), kConversation);
        return 1;
    }
    bench::MainThreadStalls openingStalls;
    const bool opened = jonas.open(stage.event, stage.maya, kConversation);
    const double opening = openingStalls.stop();
    if (!opened) {
        std::fprintf(stderr, "The conversation of %d messages did not open.\n", kConversation);
        return 1;
    }
    std::fprintf(stderr, "The main thread waited at most %.0f ms during the burst and %.0f ms while opening.\n", burst,
                 opening);
    bench::printRatio("chat_burst_stall_ms", std::max(burst, opening), 50);
}
