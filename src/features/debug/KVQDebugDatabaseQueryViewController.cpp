/*
 * Runs typed SQL on a worker and lists the rows as text. A search clears the old results, starts
 * the spinner and hands the text to the model, which picks the database, queues the query and
 * brings the texts back to showResults. One shared stop flag per query ties the two sides
 * together: the worker's connection watches it, and the model compares it on delivery to drop late
 * answers. Cancelling, leaving the screen, a new search and the end of the app all go through the
 * model's cancel.
 */
#include "features/debug/KVQDebugDatabaseQueryViewController.h"

#include "database/DatabasePaths.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Label.h"
#include "kit/controls/SearchBar.h"
#include "model/event/Event.h"
#include "platform/ApplicationState.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Secrets.h"

namespace qh {
namespace {

constexpr int kEstimatedRowHeight = 160;

// Answers with at least one text: the rows, or else a single line with the database's error or the
// notice that nothing was found. A failed open takes the same way out.
QStringList runReadOnlyQuery(const QString &sql, const QString &path,
                             const std::shared_ptr<const std::atomic_bool> &stop) {
    KVQDatabase db(path);
    QStringList results;
    if (db.openWithFlags(KVQDatabase::ReadOnly)) {
        // Set before the statement starts, so a cancel can reach it from its first row on.
        db.stopWhen(stop);
        for (auto rows = db.executeQuery(sql); rows.next();) {
            // Bounds the memory, not the time: a query without end goes on until the stop flag is
            // set.
            if (results.size() == KVQDebugDatabaseQueryModel::kMostRows)
                continue;
            QString text;
            for (int column = 0; column < rows.columnCount(); ++column) {
                // NULL is written out as the description of a null Value, which keeps it apart
                // from an empty text.
                const QString value =
                    rows.isNull(column) ? Value().description() : rows.text(column).value_or(QString());
                // A row with id 7 and name Ann becomes "id : 7\nname : Ann\n".
                text += formatText("%@ : %@\n", rows.columnName(column), value);
            }
            // Masks the joined text, where each value still stands beside its column's name.
            results.append(maskSecrets(text));
        }
    }
    // Rows come first: an error is shown only when no row was kept.
    if (!results.isEmpty())
        return results;
    return {db.lastError() ? db.lastError()->localizedDescription() : QuillhavenStrings::DebugMenuNoResultsForQuery()};
}

class KVQDebugQueryResultCell final : public Cell {
public:
    KVQDebugQueryResultCell() {
        setBackgroundColor(style::kBackground);
        column({label}).margins(style::kMargin, 10).into(this);
    }

    Label *label = new Label({}, style::font(13), style::kText, 0);
};

} // namespace

void KVQDebugDatabaseQueryModel::resultsForQuery(const QString &sql, const Owner &owner, Completion completion) {
    cancel();
    // A new flag for each query, never a reused one: clearing the old flag would let a cancelled
    // worker run on.
    const auto stop = std::make_shared<std::atomic_bool>(false);
    m_stop = stop;
    // Read here, before the work is queued, so that the query keeps to the event that was open
    // when it was asked for.
    const MaybeText eventOid = Event::selectedEventOid();
    const QString path =
        eventOid ? DatabasePaths::eventDatabase(eventOid).value_or(QString()) : DatabasePaths::applicationDatabase();
    // The callback holds a bare this, so the model must live as long as the owner. The controller
    // meets this by being the owner and holding the model as a member.
    const auto deliver = guarded(owner, [this, stop, completion](const QStringList &results) {
        // Checked on delivery, since a cancel can come after the worker has finished but before
        // its answer arrives.
        if (stop->load() || stop != m_stop)
            return;
        // Cleared before the completion, so that isRunning is already false there and the
        // completion may start another query.
        m_stop.reset();
        completion(results);
    });
    globalQueue().async([sql, path, stop, deliver] { deliver(runReadOnlyQuery(sql, path, stop)); });
}

// Empties m_stop as it takes the flag, so a second call does nothing. The worker shares ownership
// of the flag and can still read it once the model has let go.
void KVQDebugDatabaseQueryModel::cancel() {
    if (const auto stop = std::exchange(m_stop, nullptr))
        stop->store(true);
}

KVQDebugDatabaseQueryViewController::KVQDebugDatabaseQueryViewController() {
    setTitle(QuillhavenStrings::DebugMenuQueryDatabase());
}

void KVQDebugDatabaseQueryViewController::searchBarSearchButtonClicked() {
    m_typedText = m_searchBar->text();
    logDebug("Search bar did search with query: %@", m_typedText);
    m_searchBar->endEditing();
    // Emptied before the reload, because the table reads its row count and texts from m_results;
    // old rows would otherwise pass for the new query's answer.
    m_results.clear();
    m_tableView->reloadData();
    setRunning(true);
    m_model.resultsForQuery(m_typedText, this, [this](const QStringList &results) { showResults(results); });
}

void KVQDebugDatabaseQueryViewController::searchBarCancelButtonClicked() {
    // Comes first, so that no answer can fill the table again after it was cleared.
    m_model.cancel();
    setRunning(false);
    // The bar empties its field as it cancels.
    m_searchBar->setText(m_typedText);
    showResults({});
}

QWidget *KVQDebugDatabaseQueryViewController::loadView() {
    auto *view = new View(style::kGroupedBackground);
    auto *searchBar = new SearchBar(u"SELECT …"_s);
    searchBar->setObjectName(u"querySearchBar"_s);
    searchBar->setShowsCancelButton(SearchBar::CancelButton::Always);
    auto *table = new TableView;
    table->setBackgroundColor(style::kGroupedBackground);
    column({searchBar, grow(table)}).into(view);
    auto *spinner = new ActivityIndicator(view, ActivityIndicator::kLarge);
    spinner->setObjectName(u"querySpinner"_s);
    pin(view, spinner, Qt::AlignCenter);
    m_searchBar = searchBar;
    m_tableView = table;
    m_spinner = spinner;
    // Needs m_spinner, so it follows the assignments; the screen starts with the spinner hidden.
    setRunning(false);
    return view;
}

void KVQDebugDatabaseQueryViewController::viewDidLoad() {
    KVQDebugScreen::viewDidLoad();
    m_tableView->setEstimatedRowHeight(kEstimatedRowHeight);
    m_tableView->setTableFooterView(new View);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_searchBar->searched.connect(this, [this](const QString &) { searchBarSearchButtonClicked(); });
    m_searchBar->textChanged.connect(this, [this](const QString &text) { m_typedText = text; });
    m_searchBar->cancelled.connect(this, [this] { searchBarCancelButtonClicked(); });
    // The app waits for its workers as it ends, and a query may never end by itself.
    notifications().observe(kApplicationWillTerminate, this, [this](const Notice &) { m_model.cancel(); });
}

void KVQDebugDatabaseQueryViewController::viewWillDisappear(bool animated) {
    KVQDebugScreen::viewWillDisappear(animated);
    // Nothing lies on top of this screen, so leaving it means being done with the query.
    m_model.cancel();
    setRunning(false);
}

Cell *KVQDebugDatabaseQueryViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQDebugQueryResultCell>();
    // Each line of a row ends in a line feed, which the last would show as a gap.
    const QString result = m_results.value(indexPath.row);
    // "id : 7\nname : Ann\n" loses only its last line feed; an error text without one stays whole.
    cell->label->setText(result.endsWith(u'\n') ? result.chopped(1) : result);
    return cell;
}

void KVQDebugDatabaseQueryViewController::setRunning(bool running) {
    m_spinner->setAnimating(running);
    m_spinner->setVisible(running);
}

void KVQDebugDatabaseQueryViewController::showResults(const QStringList &results) {
    setRunning(false);
    m_results = results;
    m_tableView->reloadData();
}

} // namespace qh
