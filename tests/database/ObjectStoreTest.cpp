#include "database/stores/Badge.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

Value badgeJson(const QString &qrCodeUrl) {
    return Value::Object{{"details", Value::Object{{"name", "007"}}}, {"qrcode", Value::Object{{"url", qrCodeUrl}}}};
}

TEST(Badge, KeepsItsImageUntilTheAddressChanges) {
    QImage code(2, 2, QImage::Format_RGB32);
    code.fill(Qt::black);
    Badge badge;
    badge.eventOid = "event";
    badge.userOid = "user";
    badge.updateWithJsonDictionary(badgeJson("first"));
    badge.setQrCodeImage(code);
    ASSERT_EQ(Badge::store().save(badge), std::nullopt);

    EXPECT_FALSE(Badge::fetchBadgeForEventOid("other", "user"));
    const auto stored = Badge::fetchBadgeForEventOid("event", "user");
    EXPECT_FALSE(stored->updateWithJsonDictionary(badgeJson("first")));
    EXPECT_EQ(stored->qrCodeImage(), code);
    EXPECT_TRUE(stored->updateWithJsonDictionary(badgeJson("second")));
    EXPECT_TRUE(stored->qrCodeImage().isNull());

    EXPECT_EQ(Badge::store().remove(*stored), std::nullopt);
    EXPECT_EQ(Badge::store().countOfItems<Badge>(), 0);
}

TEST(ObjectStore, GrowsAnOlderTableAndSortsItsItems) {
    const QString path = Home::documentsFolder() + "/old";
    execute(KVQDatabaseQueue::databaseQueueWithPath(path),
            "CREATE TABLE badges (pk INTEGER PRIMARY KEY, name); INSERT INTO badges (name) VALUES ('Ada'), ('Bo')");
    const auto badges = ObjectStore(path).fetchItems<Badge>({{"jobTitle", Value()}}, {{"name", false}});
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges[0]->name, "Bo");
}

TEST(ObjectStore, ADamagedFileIsLeftAloneAndEverySaveFails) {
    const QString path = Home::documentsFolder() + "/damaged";
    const QByteArray content(4096, 'x');
    writeFileAtomically(path, content);
    ObjectStore store(path, ObjectStore::Protection::Encrypted);
    Badge badge;
    EXPECT_TRUE(store.save(badge));
    EXPECT_EQ(store.countOfItems<Badge>(), std::nullopt);
    EXPECT_EQ(readFile(path), content);
}

} // namespace
} // namespace qh::test
