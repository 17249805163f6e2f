/*
 * Checks the edge cases of the collection helpers and of a stack with a fixed capacity: absent
 * results, repeated keys, indexes out of range, and a push when full.
 */
#include "foundation/Collections.h"

#include "foundation/KVQStack.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(Collections, AbsentResultsAndKeysAreLeftOut) {
    const QList<int> numbers{1, 2, 3};
    const auto oddName = [](int number) { return number % 2 ? MaybeText("odd") : std::nullopt; };
    EXPECT_EQ(lf_map(numbers, oddName), (QStringList{"odd", "odd"}));
    EXPECT_EQ(lf_map(numbers, [](int number) { return number == 2 ? std::make_shared<int>(2) : nullptr; }).size(), 1);
    // Both 1 and 3 yield the key "odd", and the later item wins; 2 has no key and is skipped.
    EXPECT_EQ(lf_dictionaryWithItems(numbers, oddName), (QMap<QString, int>{{"odd", 3}}));
    EXPECT_FALSE(lf_objectAtIndex(numbers, 3));
    EXPECT_FALSE(lf_objectAtIndex(numbers, -1));
}

TEST(Collections, AFullStackDropsTheNewItem) {
    KVQStack<char> stack(2);
    for (const char item : {'a', 'b', 'c'})
        stack.push(item);
    EXPECT_EQ(stack.pop(), 'b');
    EXPECT_EQ(stack.pop(), 'a');
    EXPECT_FALSE(stack.pop());
}

} // namespace
} // namespace qh
