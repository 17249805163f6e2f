/*
 * Checks how the server's live attributes become items: a rating is read from a number or a text
 * and rounded to halves, and a fetch answers for a session the server does not know as well.
 */
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/live_attributes/KVQLiveAttributesFetcher.h"

namespace qh {
namespace {

TEST(LiveAttributes, ReadsNumbersAndTextsAndRoundsToHalves) {
    // The halfway cases both go to the whole number: 3.25 drops to 3, 3.75 rises to 4. A negative
    // or absent rating counts as 0.
    const std::pair<Value, double> cases[] = {{3.2, 3},     {3.3, 3.5}, {3.25, 3}, {3.75, 4},
                                              {"4.5", 4.5}, {-1, 0},    {{}, 0}};
    for (const auto &[average, rounded] : cases) {
        const auto item = KVQLiveAttributesItem::itemFromLiveAttributes(Value::Object{{"average_rating", average}});
        EXPECT_EQ(item.roundedAverageRating(), rounded) << average.description().toStdString();
    }
}

TEST(LiveAttributes, AnswersForEverySessionAskedFor) {
    const test::SampleEvent sample({.sessions = 20});
    sample.services.putUserRow("checkins", {{"activity_oid", test::sample::kKeynote}});
    KVQLiveAttributesFetcher::Items items;
    const Lifetime lifetime;
    KVQLiveAttributesFetcher::fetchLiveAttributes({test::sample::kKeynote, "unknown"}, lifetime,
                                                  [&](const auto &fetched) { items = fetched; });
    ASSERT_TRUE(test::waitUntil([&] { return items.size() == 2; }));
    EXPECT_GT(items[test::sample::kKeynote].checkinCount, 0);
    EXPECT_EQ(items["unknown"].checkinCount, 0);
}

} // namespace
} // namespace qh
