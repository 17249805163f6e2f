/*
 * Exercises one shared flag object, first by its defaults and then through an overrides property
 * list on disk. The tests write, toggle or delete that file and then refresh, so that what they
 * compare reflects the file. Because instance and file are shared, a test sees whatever state is
 * left there until it refreshes for itself.
 */
#include "foundation/KVQFeatureFlags.h"

#include "platform/Files.h"
#include "platform/PropertyList.h"
#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(FeatureFlags, OnlyTheDirectoryOptimizationShipsSwitchedOff) {
    const KVQFeatureFlags &flags = KVQFeatureFlags::sharedInstance();
    // A further flag with an off default fails this loop until the comparison names it too.
    for (const QString &key : flags.featureKeys())
        EXPECT_EQ(flags.featureEnabled(key), key != "Event Directory Optimization") << key.toStdString();
    EXPECT_FALSE(KVQFeatureFlags::eventDirectoryOptimizationEnabled());
    // An unlisted name reads as on, so a mistyped key gives no sign of itself.
    EXPECT_TRUE(flags.featureEnabled("Never Listed"));
}

// Smart networking is no flag: it is off in this build, whatever a list says.
TEST(FeatureFlags, SmartNetworkingIsOffWhateverTheListsHold) {
    EXPECT_FALSE(KVQFeatureFlags::sharedInstance().featureKeys().contains("Smart Networking"));
    writeFileAtomically(KVQFeatureFlags::overriddenFeaturesPlistPath(),
                        propertyListData(Value::Object{{"Smart Networking", true}}));
    KVQFeatureFlags::sharedInstance().refreshOverriddenFeaturesPlist();
    EXPECT_TRUE(KVQFeatureFlags::sharedInstance().featureEnabled("Smart Networking"));
    EXPECT_FALSE(KVQFeatureFlags::smartNetworkingEnabled());
}

TEST(FeatureFlags, OverridesLastUntilTheirFileGoes) {
    KVQFeatureFlags &flags = KVQFeatureFlags::sharedInstance();
    flags.toggleFeature("Game");
    // The toggled value has to outlive a re-read, so it must have reached the file and not just
    // memory.
    flags.refreshOverriddenFeaturesPlist();
    EXPECT_FALSE(KVQFeatureFlags::gameEnabled());

    removePath(KVQFeatureFlags::overriddenFeaturesPlistPath());
    flags.refreshOverriddenFeaturesPlist();
    EXPECT_TRUE(KVQFeatureFlags::gameEnabled());
}

TEST(FeatureFlags, DamagedOverridesLeaveTheDefaults) {
    const test::LogRecorder log;
    // The first content cannot be parsed at all; the second parses, but holds the text "YES" where
    // a boolean belongs. Text is not coerced, so the flag keeps its default, off.
    for (const QByteArray &content :
         {QByteArray("<plist"), propertyListData(Value::Object{{"Event Directory Optimization", "YES"}})}) {
        writeFileAtomically(KVQFeatureFlags::overriddenFeaturesPlistPath(), content);
        KVQFeatureFlags::sharedInstance().refreshOverriddenFeaturesPlist();
        EXPECT_FALSE(KVQFeatureFlags::eventDirectoryOptimizationEnabled());
    }
    EXPECT_TRUE(
        log.contains("Error generating data from plist\n-> The data is not in the format of a property list.\n"))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains("Feature Flag value of unexpected type"));
}

} // namespace
} // namespace qh
