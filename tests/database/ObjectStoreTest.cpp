/*
 * Exercises saving, fetching, counting and removing badges, first through the shared store of
 * `Badge` and then through stores opened on files of their own. A save gives nullopt on success
 * and fills in the object's `pk`, which the change tracking is then checked against. The later
 * tests start from files that the store did not make: an older table, a damaged file and a
 * half-written encrypted one.
 */
#include "database/KVQDatabase.h"
#include "database/stores/Badge.h"
#include "database/stores/Lead.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qh::test {
namespace {

// Only the address differs between two results, so a reported change can come from nothing else.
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
    // The image is set after the update, because an update that brings a new address drops the
    // image.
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
    // The old table has no jobTitle column, so filtering on it works only once the column has been
    // added, with NULL in both rows. The false beside "name" sorts downwards, which puts Bo before
    // Ada.
    const auto badges = ObjectStore(path).fetchItems<Badge>({{"jobTitle", Value()}}, {{"name", false}});
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges[0]->name, "Bo");
}

TEST(ObjectStore, SaysWhichRecordsChangedSinceACountUntilItNoLongerRemembers) {
    ObjectStore store(Home::documentsFolder() + "/changes");
    Badge first, second;
    ASSERT_EQ(store.save(first), std::nullopt);
    // Taken after the first insert, so what follows counts from here: saving `second` is count +
    // 1, saving `first` again count + 2, and removing `second` count + 3. Asking from count + 2
    // therefore finds just the removal.
    const quint64 count = store.changeCount();
    ASSERT_EQ(store.save(second), std::nullopt);
    first.name = "Ada";
    ASSERT_EQ(store.save(first), std::nullopt);
    EXPECT_EQ(store.changedSince(Badge::entityClass(), count), QSet<qint64>({*first.pk, *second.pk}));
    EXPECT_EQ(store.changedSince(Lead::entityClass(), count), QSet<qint64>()) << "another class's records";
    // An empty set says that nothing changed, whereas nullopt says that the store can no longer
    // tell.
    EXPECT_EQ(store.changedSince(Badge::entityClass(), store.changeCount()), QSet<qint64>());
    ASSERT_EQ(store.remove(second), std::nullopt);
    EXPECT_EQ(store.changedSince(Badge::entityClass(), count + 2), QSet<qint64>({*second.pk}));

    QList<std::shared_ptr<StoredObject>> many;
    for (int made = 0; made < 1000; ++made)
        many.append(std::make_shared<Badge>());
    ASSERT_EQ(store.save(many), std::nullopt);
    EXPECT_EQ(store.changedSince(Badge::entityClass(), count), std::nullopt) << "too far back";
}

TEST(ObjectStore, ADamagedFileIsLeftAloneAndEverySaveFails) {
    const QString path = Home::documentsFolder() + "/damaged";
    const QByteArray content(4096, 'x');
    writeFileAtomically(path, content);
    ObjectStore store(path, ObjectStore::Protection::Encrypted);
    Badge badge;
    EXPECT_TRUE(store.save(badge));
    // The count is nullopt and not 0, so an unreadable store can be told from an empty one.
    EXPECT_EQ(store.countOfItems<Badge>(), std::nullopt);
    EXPECT_EQ(readFile(path), content);
}

// A start that ends while an encrypted store is first written leaves its first pages with the journal that would undo
// them. The next start finds a store that it can write to, still encrypted.
TEST(ObjectStore, AnEncryptedStoreLeftHalfMadeIsMadeAgainEncrypted) {
    const QString path = Home::documentsFolder() + "/half-made.sqlite";
    const QString writing = Home::documentsFolder() + "/writing.sqlite";
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(writing).constData(), &handle), SQLITE_OK);
    const QByteArray key = databasePassphrase();
    // The key has to be set before the first statement reads or writes a page.
    ASSERT_EQ(sqlite3_key(handle, key.constData(), int(key.size())), SQLITE_OK);
    // A cache of one page spills the first write's pages to the file while the journal still undoes them.
    ASSERT_EQ(sqlite3_exec(handle,
                           "PRAGMA cache_size = 1; BEGIN; CREATE TABLE t (a); WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                           "ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO t SELECT randomblob(100) FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Both files are copied while the transaction is open, since ROLLBACK would remove the
    // journal. The copied journal must be named after the copied database, or SQLite would not
    // find it.
    ASSERT_TRUE(QFile::copy(writing, path));
    ASSERT_TRUE(QFile::copy(writing + "-journal", path + "-journal"));
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(handle);

    ObjectStore store(path, ObjectStore::Protection::Encrypted);
    Badge badge;
    badge.eventOid = "event";
    ASSERT_EQ(store.save(badge), std::nullopt);
    EXPECT_EQ(store.countOfItems<Badge>(), 1);
    EXPECT_FALSE(readFile(path).value_or(QByteArray()).startsWith("SQLite format 3")) << "the store is plain";
}

} // namespace
} // namespace qh::test
