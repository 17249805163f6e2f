#include "model/event/KVQSettingsHelper.h"
#include "model/event/Translation.h"
#include "support/model/TestEvent.h"

#include <gtest/gtest.h>

namespace qh::test {

using Settings = KVQSettingsHelper;

TEST(Settings, TheSelectionDecidesWhichTableIsMeant) {
    TestEvent test;
    Settings::setValue("first", "key");
    Settings::setValue(" event\n", "key");
    Settings::setValue("", "key");
    Settings::setValue("app", "key", true, SettingsType::App);

    EXPECT_EQ(Settings::settingValueForName("key"), "event");
    EXPECT_EQ(test.column("SELECT attribute_value FROM event_settings"), QStringList{" event\n"});
    Event::setSelectedEvent(nullptr);
    EXPECT_EQ(Settings::settingValueForName("key"), "app");
    Settings::reloadCacheForType(SettingsType::Event);
    EXPECT_EQ(Settings::settingValueForName("key", SettingsType::Event), std::nullopt);
}

TEST(Settings, ADirectWriteKeepsTheUserMarkAndReachesTheCacheWithTheNextReload) {
    TestEvent test;
    Settings::setValue("x", "key", true);
    EventSetting::saveSettingValue("y", "key", false);

    EXPECT_EQ(test.column("SELECT attribute_value || is_user_setting FROM event_settings"), QStringList{"y1"});
    EXPECT_EQ(Settings::settingValueForName("key"), "x");
    Settings::reloadCacheForType(SettingsType::Event);
    EXPECT_EQ(Settings::settingValueForName("key"), "y");
}

TEST(Settings, AFailedSaveKeepsTheStoredValue) {
    TestEvent test;
    Settings::setValue("old", "key");
    execute(test.database, "CREATE TRIGGER full BEFORE INSERT ON event_settings BEGIN SELECT RAISE(FAIL, 'full'); END");
    Settings::setValue("new", "key");
    EXPECT_EQ(Setting::settingValueForName("key"), "old");
}

TEST(Settings, RemovingTakesExactlyThatKey) {
    TestEvent test;
    const QString hostile = R"(a" OR 1 = 1 --)";
    Settings::setValue("1", hostile);
    Settings::setValue("1", "other");
    Settings::removeSettingForKey(hostile);

    EXPECT_EQ(Settings::settingValueForName(hostile), std::nullopt);
    EXPECT_EQ(test.column("SELECT attribute_name FROM event_settings"), QStringList{"other"});
}

TEST(Settings, UnusableValuesReadAsMissing) {
    TestEvent test;
    Settings::setValue("[1]", "array");
    Settings::setValue("  ", "blank");
    Settings::setValue("teal", "appNavigationBarColor", false, SettingsType::App);

    EXPECT_EQ(Settings::dictionaryFromSettingValueJsonForSettingKey("array"), std::nullopt);
    EXPECT_EQ(Settings::settingValueForName("blank"), std::nullopt);
    EXPECT_EQ(AppSetting::appNavigationBarColor(), QColor(0, 73, 129));
}

TEST(Translations, ReplaceOnlyTheNamesThatTheEventLists) {
    TestEvent test;
    EXPECT_EQ(KVQTranslationsHelper::translatedStringForString("Sessions"), "Sessions");
    test.insert("translations", {{"oid", "t1"}, {"translations", R"({"entity_name": {"Sessions": "Talks"}})"}});
    EXPECT_EQ(KVQTranslationsHelper::translatedStringForString("Sessions"), "Talks");
    EXPECT_EQ(KVQTranslationsHelper::translatedStringForString("People"), "People");
}

} // namespace qh::test
