#include "kit/controls/ProgressBar.h"
#include "lists/table_list/KVQTableViewController.h"
#include "lists/table_list/KVQTableViewImageCell.h"
#include "support/navigation/NavigationTest.h"

namespace qh {
namespace {

class FileModel : public KVQTableViewModel {
public:
    void loadData() override { addObject(std::make_shared<KVQTableItem>(u"Slides"_s)); }

private:
    Cell *cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) override {
        auto *cell = table.dequeue<KVQTableViewProgressCell>();
        cell->setTitle(*item->text);
        cell->setSubtitle(u"2 MB"_s);
        return cell;
    }
};

class FileScreen : public KVQTableViewController {
public:
    FileScreen() {
        setModel(std::make_shared<FileModel>());
        model()->loadData();
    }

    int signIns = 0;

private:
    void didTapAuthenticationButton() override { ++signIns; }
};

using TableListTest = test::NavigationTest;

TEST_F(TableListTest, AMessageReplacesTheRowsAndTheMessageBefore) {
    const auto screen = std::make_shared<FileScreen>();
    push(screen);
    ASSERT_TRUE(sees("Slides"));

    screen->showNoResultsMessage({u"Nothing here"_s, {}});
    screen->showNoResultsMessage({u"Members only"_s, {}}, true);
    EXPECT_TRUE(doesNotSee("Slides"));
    EXPECT_TRUE(doesNotSee("Nothing here"));
    tap("Log In");
    EXPECT_EQ(screen->signIns, 1);
}

TEST_F(TableListTest, AProgressBarStandsInForTheDetailUntilTheEndOrReuse) {
    const auto screen = std::make_shared<FileScreen>();
    push(screen);
    KVQTableViewProgressCell *cell = findAll<KVQTableViewProgressCell>().value(0);
    ASSERT_TRUE(cell);

    cell->updateProgress(0.98F);
    EXPECT_TRUE(doesNotSee("2 MB"));
    cell->updateProgress(0.99F);
    EXPECT_TRUE(sees("2 MB"));

    cell->updateProgress(0.5F);
    screen->tableView()->reloadData();
    EXPECT_TRUE(sees("2 MB"));
    EXPECT_TRUE(findAll<ProgressBar>().isEmpty());
}

} // namespace
} // namespace qh
