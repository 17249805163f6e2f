/*
 * Follows one list screen from loading its model to its headers, cells and theme changes, then
 * gives the loaded model to a second screen. The model builds three sections that differ in title
 * and rows, the screen maps one of the two row types to a cell, and counters in the model and the
 * cell show how often each was asked to work.
 */
#include "lists/LFListViewController.h"

#include "kit/controls/Label.h"
#include "platform/NotificationCenter.h"
#include "support/kit/ScreenTest.h"
#include "theme/KVQThemeEngine.h"

namespace qh::test {
namespace {

struct NoteRow final : LFListCellViewModel {
    explicit NoteRow(QString text) : text(std::move(text)) {}
    void valuesChanged(const Value::Object &) override {}
    QString text;
};
struct UnmappedRow final : LFListCellViewModel {
    void valuesChanged(const Value::Object &) override {}
};

/// A titled section without rows, then an untitled one of a mapped and an unmapped row, then one whose title is empty.
class NotesModel final : public LFListViewModel {
public:
    NotesModel() : LFListViewModel(nullptr, u"notes"_s) {}
    int builds = 0;

protected:
    QList<LFSectionViewModel> createList(Job &) override {
        ++builds;
        // A default title means no title and gets no header, while an empty string is still a
        // title. The second and third sections tell these apart.
        return {{u"Empty"_s, {}},
                {{}, {std::make_shared<NoteRow>(u"Bring slides"_s), std::make_shared<UnmappedRow>()}},
                {u""_s, {}}};
    }
};

class NoteCell final : public LFListCell {
public:
    void configureView() override {
        if (const auto note = std::dynamic_pointer_cast<NoteRow>(viewModel()))
            shown = note->text;
    }
    void themeView() override { ++themings; }
    QString shown;
    int themings = 0;
};

class NotesScreen final : public LFListViewController {
public:
    using LFListViewController::heightForHeader;
    using LFListViewController::viewForHeader;

protected:
    void viewDidLoad() override {
        LFListViewController::viewDidLoad();
        tableView()->registerCell<NoteCell>(u"NoteCell"_s);
        // The rows have no content to be measured by.
        tableView()->setRowHeight(44);
    }
    // UnmappedRow has no entry, so the table has to fall back to a cell of its own for that row.
    CellIdentifiers createViewModelToCellMappings() const override { return {{typeid(NoteRow), u"NoteCell"_s}}; }
};

using ListController = ScreenTest;

} // namespace

TEST_F(ListController, ShowsRowsByTheirTypesTitlesOverTheirSectionsAndBuildsALoadedModelNoMore) {
    const auto screen = std::make_shared<NotesScreen>();
    const auto model = std::make_shared<NotesModel>();
    screen->setViewModel(model);
    show(screen);
    // Loading alone is not enough: the checks below use the cells, which exist only after the
    // table has been filled.
    ASSERT_TRUE(waitUntil([&] { return model->loaded() && screen->tableView()->cellAt({1, 0}); }));
    TableView &table = *screen->tableView();

    EXPECT_EQ(screen->heightForHeader(table, 0), LFBasicHeaderView::kHeaderHeight) << "a title without rows";
    const auto *header = dynamic_cast<LFBasicHeaderView *>(screen->viewForHeader(table, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(), "Empty");
    EXPECT_TRUE(header->titleLabel()->objectName().isEmpty()) << "a title has no identifier of its own";
    // A header asked for directly belongs to the caller, so it is deleted here and held by a
    // unique_ptr further down.
    delete header;
    EXPECT_EQ(screen->heightForHeader(table, 1), 0);
    EXPECT_FALSE(screen->viewForHeader(table, 1));
    EXPECT_EQ(screen->heightForHeader(table, 2), LFBasicHeaderView::kHeaderHeight) << "an empty title is a title";
    const std::unique_ptr<QWidget> emptyHeader(screen->viewForHeader(table, 2));
    EXPECT_TRUE(dynamic_cast<LFBasicHeaderView *>(emptyHeader.get()));

    auto *note = dynamic_cast<NoteCell *>(table.cellAt({1, 0}));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->shown, "Bring slides");
    Cell *unmapped = table.cellAt({1, 1});
    ASSERT_TRUE(unmapped);
    EXPECT_FALSE(dynamic_cast<LFListCell *>(unmapped)) << "a row without a cell of its type gets a plain one";

    // A theme change reaches a cell only while it asks for it.
    note->setShouldTheme(true);
    notifications().post(KVQThemeEngineColorsDidChangeNotification);
    settle();
    note->setShouldTheme(false);
    notifications().post(KVQThemeEngineColorsDidChangeNotification);
    settle();
    EXPECT_EQ(note->themings, 1);

    // A model that is loaded already is shown as it is.
    const auto again = std::make_shared<NotesScreen>();
    again->setViewModel(model);
    settle();
    // The second screen must take the sections already built; another build would raise the count
    // to 2.
    EXPECT_EQ(model->builds, 1);
}

} // namespace qh::test
