/*
 * Checks a container that keeps items sorted in sections and reports each merge or trim as a set
 * of changes. The fixture is also the container's datasource: it derives sections and order from
 * an item's key, and its two flags choose whether there are sections and whether the order is
 * declared consistent. Two tests trace small merges and trims by hand, and the last compares many
 * random merges with a plain map.
 */
#include "lists/data_list/LFDataSourceContainer.h"

#include "support/platform/Printers.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace qh {
namespace {

/// Sorts by its key, and belongs to the section of the key's tens.
struct Item : LFDataSourceItem {
    Item(QString id, int key) : id(std::move(id)), key(key) {}
    QString uniqueIdentifier() const override { return id; }

    QString id;
    int key;
};

// The cast is unchecked, so the items handed to the container here must be of type Item.
int keyOf(const LFDataSourceItem &item) {
    return static_cast<const Item &>(item).key;
}

struct Tens : LFDataSourceSection {
    explicit Tens(int tens) : tens(tens) {}
    QString uniqueIdentifier() const override { return QString::number(tens); }
    bool shouldContainItem(const LFDataSourceItem &item) const override { return keyOf(item) / 10 == tens; }

    int tens;
};

LFDataSourceItemPtr item(const QString &id, int key = 0) {
    return std::make_shared<Item>(id, key);
}

class LFDataSourceContainerTest : public testing::Test, public LFDataSourceContainerDatasource {
protected:
    LFDataSourceSectionPtr sectionForItem(const LFDataSourceItemPtr &item) override {
        // A new section object is made on each call, so equal sections must be recognised by what
        // they hold, not by pointer. Key 25 gives 25 / 10 = 2.
        return hasSections ? std::make_shared<Tens>(keyOf(*item) / 10) : nullptr;
    }
    bool isItemBeforeItem(const LFDataSourceItem &a, const LFDataSourceItem &b) const override {
        return keyOf(a) < keyOf(b);
    }
    bool isSectionBeforeSection(const LFDataSourceSection &a, const LFDataSourceSection &b) const override {
        return static_cast<const Tens &>(a).tens < static_cast<const Tens &>(b).tens;
    }
    bool hasConsistentItemOrder() const override { return bisects; }

    /// Such as "ab|c".
    QString contents() const {
        // Starts with an empty string for each section, so a section without rows would still show
        // between the bars.
        QStringList sections(container.numberOfSections());
        for (const auto &row : container.items())
            sections[container.indexPathForItem(*row)->section] += row->uniqueIdentifier();
        return sections.join(u'|');
    }
    QList<int> counts() const {
        QList<int> counts;
        for (int section = 0; section < container.numberOfSections(); ++section)
            counts.append(container.numberOfItemsInSection(section));
        return counts;
    }

    bool hasSections = true;
    bool bisects = false;
    LFDataSourceContainer container{this};
};

using Paths = QList<IndexPath>;

TEST_F(LFDataSourceContainerTest, ReplacesRowsThatStayAndMovesTheOthers) {
    // "a" comes twice and the first, with key 1, wins; key 9 would put it last in its section. The
    // rows of a new section are covered by the section index and are not listed as added.
    auto changes = container.addOrUpdateItems({item("d", 21), item("a", 1), item("b", 3), item("c", 3), item("a", 9)});
    EXPECT_EQ(contents(), "abc|d");
    EXPECT_EQ(changes.addedSectionIndexes, QList({0, 1}));
    EXPECT_TRUE(changes.addedIndexPaths.isEmpty());

    const auto update = item("a", 2);
    // "a" keeps its place and counts as changed. "b" goes from key 3 to 25, so it is removed at
    // its old path {0, 1} and added at its new one, {1, 1}.
    changes = container.addOrUpdateItems({update, item("b", 25)}, {item("unknown")});
    EXPECT_EQ(contents(), "ac|db");
    EXPECT_EQ(container.firstItem(), update);
    EXPECT_EQ(changes.changedIndexPaths, (Paths{{0, 0}}));
    EXPECT_EQ(changes.removedIndexPaths, (Paths{{0, 1}}));
    EXPECT_EQ(changes.addedIndexPaths, (Paths{{1, 1}}));

    const auto emptied = container.sectionForIndex(0);
    // Section 0 loses both its rows and gains "e" in one merge, so it has to survive as the same
    // object.
    container.addOrUpdateItems({item("e", 5)}, {item("a"), item("c")});
    EXPECT_EQ(contents(), "e|db");
    EXPECT_EQ(container.sectionForIndex(0), emptied);
}

TEST_F(LFDataSourceContainerTest, TrimsFromEitherEnd) {
    container.addOrUpdateItems({item("a", 1), item("b", 11), item("c", 12), item("d", 13), item("e", 21)});
    EXPECT_FALSE(container.trimSizeTo(5, true).hasChanges());
    // True trims from the front, taking "a" with its whole section and then "b". False trims from
    // the end, taking "e" and "d".
    EXPECT_EQ(container.trimSizeTo(3, true).removedSectionIndexes, QList({0}));
    EXPECT_EQ(contents(), "cd|e");
    EXPECT_EQ(container.trimSizeTo(1, false).removedIndexPaths, (Paths{{0, 1}, {1, 0}}));
    EXPECT_EQ(contents(), "c");
}

TEST_F(LFDataSourceContainerTest, AnyMergeKeepsTheOrderAndIsExplainedByItsChangeset) {
    // The fixed seed repeats the same merges on each run, so a failing round can be reproduced.
    QRandomGenerator random(7);
    const auto someItems = [&] {
        // Up to four items drawn from six identifiers make duplicates, moves and emptied sections
        // frequent.
        LFDataSourceItems items(random.bounded(5));
        for (auto &entry : items)
            entry = item(QString::number(random.bounded(6)), random.bounded(40));
        return items;
    };
    for (const int mode : {0, 1, 2, 3}) {
        // Bit 0 of the mode turns sections on and bit 1 the consistent order, so 0 to 3 cover all
        // four combinations.
        hasSections = mode & 1;
        bisects = mode & 2;
        container = LFDataSourceContainer(this);
        QMap<QString, int> expected;
        for (int round = 0; round < 300; ++round) {
            const LFDataSourceItems updates = someItems(), removals = someItems();
            // Going backwards lets the first duplicate win, as in the container: of keys 1 and 9
            // for one identifier, 9 is written first and 1 replaces it. Removals follow, so an
            // item in both lists ends up removed.
            for (auto update = updates.rbegin(); update != updates.rend(); ++update)
                expected[(*update)->uniqueIdentifier()] = keyOf(**update);
            for (const auto &removal : removals)
                expected.remove(removal->uniqueIdentifier());

            const QList<int> before = counts();
            const auto changes = container.addOrUpdateItems(updates, removals);
            ASSERT_TRUE(changes.explains(before, counts())) << "mode " << mode << ", round " << round;
            const auto rows = container.items<Item>();
            ASSERT_TRUE(std::ranges::is_sorted(rows, {}, &Item::key));
            ASSERT_EQ(rows.size(), expected.size());
            for (const auto &[id, key] : expected.asKeyValueRange())
                ASSERT_EQ(keyOf(*container.itemWithUniqueIdentifier(id)), key);
        }
    }
}

} // namespace
} // namespace qh
