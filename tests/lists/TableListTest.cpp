/*
 * Tests table screens built from a model of items: messages that replace the rows, progress and
 * image rows, and a gradient view. FileModel supplies one row and its cell, and FileScreen loads
 * that model in its constructor, so the row is there when the screen is pushed. The image test
 * fetches over HTTP from a local server, so it waits for both the request and its result on the
 * main queue.
 */
#include "kit/controls/ProgressBar.h"
#include "lists/table_list/KVQGradientView.h"
#include "lists/table_list/KVQTableViewController.h"
#include "lists/table_list/KVQTableViewImageCell.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "sync/http/KVQBaseHttpClient.h"

#include <QBuffer>

namespace qh {
namespace {

class FileModel : public KVQTableViewModel {
public:
    void loadData() override { addObject(std::make_shared<KVQTableItem>(u"Slides"_s)); }

private:
    Cell *cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) override {
        auto *cell = table.dequeue<KVQTableViewProgressCell>();
        // Both texts are set on each dequeue because a cell may come back from earlier use. The
        // item's text is optional and must have a value here.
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
    // The second argument adds the log-in button, whose tap ends up in didTapAuthenticationButton.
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
    // 0.99 already counts as the end: the bar goes and the detail returns, while 0.98 still shows
    // the bar.
    cell->updateProgress(0.99F);
    EXPECT_TRUE(sees("2 MB"));

    // The row is reloaded halfway through, and a reused cell must not carry the old bar into its
    // next row.
    cell->updateProgress(0.5F);
    screen->tableView()->reloadData();
    EXPECT_TRUE(sees("2 MB"));
    EXPECT_TRUE(findAll<ProgressBar>().isEmpty());
}

QByteArray pngOf(const QColor &colour) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    return png;
}

TEST_F(TableListTest, AnImageRowTakesOnlyAPictureAndLogsOnlyAFailure) {
    // An empty body with status 200 is the middle case: it gives no picture, yet it is not logged
    // as an error.
    const struct {
        const char *name;
        test::LoopbackReply reply;
        bool takesPicture;
        bool logsError;
    } cases[] = {
        {"picture", {200, pngOf(Qt::red), {{"Content-Type", "image/png"}}}, true, false},
        {"empty body", {200, {}, {{"Content-Type", "image/png"}}}, false, false},
        {"missing", {404, "gone", {{"Content-Type", "text/plain"}}}, false, true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        test::LoopbackServer server(each.reply);
        const test::LogRecorder log;
        auto item = std::make_shared<KVQTableImageItem>(u"Keynote"_s);
        item->setAssetFileName(server.url(u"/"_s + QString::fromLatin1(each.name).replace(u' ', u'-') + u".png"_s));
        // The order matters: the request has to leave the queue first, and draining the main queue
        // then delivers its result. Checking before that could find the image not yet set.
        ASSERT_TRUE(test::waitUntil([] { return !KVQTableImageItem::imageClient().hasOperationsInQueue(); }));
        test::drainMainQueue();
        EXPECT_EQ(!item->image.isNull(), each.takesPicture);
        EXPECT_EQ(log.contains("Error Setting Asset Image: "), each.logsError);
        EXPECT_FALSE(log.contains("Error Setting Asset Image: Keynote"));
    }
}

TEST_F(TableListTest, ABackgroundColourTakesTheGradientsPlace) {
    KVQGradientView gradient(Qt::red, Qt::blue, KVQGradientView::Direction::Up);
    gradient.setBackgroundColor(Qt::white);
    // Setting a background colour clears both gradient colours, so neither has a value afterwards.
    EXPECT_FALSE(gradient.baseColor());
    EXPECT_FALSE(gradient.toColor());
}

} // namespace
} // namespace qh
