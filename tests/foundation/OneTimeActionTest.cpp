/*
 * Checks once-only actions by the marker files they leave. Testing and setting a key answers true
 * the first time and writes a marker; a purge deletes markers, after which the key counts as new
 * again. Markers are split into four folders, by global or event scope and by lasting or session
 * lifetime.
 */
#include "foundation/KVQOneTimeAction.h"

#include "platform/Home.h"
#include "support/platform/Printers.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace qh {
namespace {

using Once = KVQOneTimeAction;

// Walks the whole library folder but names files relative to the marker root, so a marker written
// beside that root shows up as a "../" path. Sorting removes the arbitrary directory order.
QStringList markers() {
    const QDir root(Home::privateDocumentsFolder() + "/one-time-actions");
    QStringList paths;
    for (QDirIterator file(Home::libraryFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         file.hasNext();)
        paths.append(root.relativeFilePath(file.next()));
    paths.sort();
    return paths;
}

TEST(OneTimeAction, EachScopeRemembersForItsOwnTime) {
    // A plain test reports the key as new and leaves no marker behind.
    EXPECT_TRUE(Once::testKey("k", false));
    EXPECT_EQ(markers(), QStringList());
    const auto firstTimes = [] {
        return QList<bool>{Once::testAndSetKey("k"), Once::testAndSetPerSessionKey("k"), Once::testAndSetKey("k", "e"),
                           Once::testAndSetPerSessionKey("k", "e")};
    };
    EXPECT_EQ(firstTimes(), QList<bool>(4, true));
    EXPECT_EQ(markers(), (QStringList{"event-once/e.k", "event-session/e.k", "global-session/k", "global/k"}));

    Once::purgePerSessionGlobalKeys();
    Once::purgePerSessionKeysForEvent("e");
    EXPECT_EQ(firstTimes(), (QList<bool>{false, true, false, true}));
}

TEST(OneTimeAction, PurgesSpareOtherEventsAndUsers) {
    // "ev10" starts with "ev1", so a purge that matched bare name prefixes would take it as well.
    Once::testAndSetKey("k", "ev10");
    Once::testAndSetKey("k", "ann:r", "ev1");
    Once::testAndSetKey("unconfirmedattendee.ann", "ev1");
    Once::testAndSetKey("k", std::nullopt, "ev1");

    // Takes the marker of "ann:r" and the key that ends in ".ann" too, but spares the anonymous
    // user's.
    Once::purgeKeysForUser("ann", "ev1");
    EXPECT_EQ(markers(), (QStringList{"event-once/ev1.anonymous_user.k", "event-once/ev10.k"}));
    Once::purgeKeysForEvent("ev1");
    // An empty event oid matches nothing instead of everything.
    Once::purgeKeysForEvent("");
    EXPECT_EQ(markers(), QStringList("event-once/ev10.k"));
}

TEST(OneTimeAction, HostileOidsTouchNoFile) {
    // This global marker is the bait: used raw, the oid "../global/x" with key "k" would lead from
    // event-once/ to global/x.k, and the purge below would delete it.
    Once::testAndSetKey("x.k");
    for (const QString &oid : {u"../global/x"_s, u".."_s, u"."_s, u"a\0b"_s}) {
        Once::testAndSetKey("k", oid);
        Once::testAndSetKey("k", oid, "e");
        Once::testAndSetPerSessionKey("k", oid);
        EXPECT_EQ(markers(), QStringList("global/x.k"));
        Once::purgeKey("k", oid);
        EXPECT_EQ(markers(), QStringList("global/x.k"));
    }
}

} // namespace
} // namespace qh
