/*
 * Loads a list in pages and hands each one over on the main thread. A load writes its SQL at once,
 * reads and makes the rows in a job of the database queue, then returns to the main thread for the
 * completion and the delegate. `m_isDataLoading` spans all of this and turns a second load away. A
 * page after an anchor is cut twice: the SQL passes over what sorts before the anchor's first key,
 * and `compare` then drops the anchor and what does not lie beyond it.
 */
#include "lists/data_list/KVQDataListViewModel.h"

#include "database/QueryFailure.h"
#include "foundation/Collections.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "lists/filters/KVQListFilterViewModel.h"

namespace qh {

namespace {

/// Well below the number of parameters that a statement may have.
constexpr qsizetype kIdentifiersPerQuery = 400;

} // namespace

KVQDataListViewModel::KVQDataListViewModel(std::shared_ptr<KVQDataListModel> model, KVQDatabaseQueue dbQueue)
    : m_model(std::move(model)), m_dbQueue(std::move(dbQueue)) {}

// The query is written here, so a filter changed during the load takes effect only with the next
// one. The anchor counts for `Reload` as well: pass null to get the first page.
void KVQDataListViewModel::reloadViewModelRelativeToItemViewModel(const DataListRowPtr &anchor, Command command,
                                                                  Completion completion) {
    if (m_isDataLoading)
        return;
    if (command == Command::Reload) {
        m_hasMoreRecordsAbove = false;
        m_hasMoreRecordsBelow = true;
    }

    const PagingDirection direction = command == Command::PageAbove ? PagingDirection::Up : PagingDirection::Down;
    const bool readsOn = listMode() == ListMode::Unbounded;
    load([this, query = pageQuery(anchor, direction), readsOn, anchor,
          direction](KVQDatabase &db) { return readPage(db, query, readsOn, anchor, direction); },
         [this, direction, completion = std::move(completion)](const Page &page) {
             // Cleared before the completion runs, so that it sees the new state. In `Paged` mode
             // a list of exactly 100 rows still claims more after its first page; the next read
             // finds nothing beyond the anchor and settles it.
             if (page.isLast)
                 (direction == PagingDirection::Down ? m_hasMoreRecordsBelow : m_hasMoreRecordsAbove) = false;
             completion(page.rows);
         });
}

void KVQDataListViewModel::refreshUniqueIdentifiers(QStringList identifiers, Completion completion) {
    if (m_isDataLoading)
        return;

    // An identifier named twice could otherwise fall into two batches and return its row twice.
    identifiers.removeDuplicates();
    const auto column = m_model->sqlGenerator.columnForAlias(m_model->uniqueAlias);
    QList<Query> queries;
    // 1000 identifiers make three queries, of 400, 400 and 200. An unknown unique column makes
    // none, and the load then completes without rows.
    for (qsizetype first = 0; column && first < identifiers.size(); first += kIdentifiersPerQuery) {
        LFSQLPredicates predicates = filterPredicates();
        predicates.push_back(
            LFSQLColumnComparisonPredicate::equalsAnyOf(*column, identifiers.mid(first, kIdentifiersPerQuery)));
        queries.append({m_model->sqlGenerator.selectStatementUsingPredicates(predicates),
                        m_model->parametersForPredicates(predicates)});
    }

    const auto read = [this, queries](KVQDatabase &db) {
        Page page;
        for (const Query &query : queries)
            readRows(db, query, page.rows);
        return page;
    };
    load(queries.isEmpty() ? Reader() : read,
         [completion = std::move(completion)](const Page &page) { completion(page.rows); });
}

bool KVQDataListViewModel::hasResults() const {
    const LFSQLPredicates predicates = filterPredicates();
    // The count is taken in SQL, so results for which the subclass would make no row are included.
    const QString sql =
        m_model->sqlGenerator.generateSQL(LFSQLColumns{LFSQLColumnCount()}, predicates, LFSQLOrderByTerms());
    return m_dbQueue.inDatabase([&](KVQDatabase &db) {
        return db.valueForQuery(sql, m_model->parametersForPredicates(predicates)).toInteger() > 0;
    });
}

void KVQDataListViewModel::setCurrentFilterOptionViewModels(const FilterOptions &options) {
    m_currentFilterOptions = options;
    // An option that yields no predicate stays current but restricts nothing. No load starts here:
    // the rows already read stay as they are until someone reloads.
    m_model->filterPredicates.clear();
    for (const FilterOptionPtr &option : options) {
        if (auto predicate = m_model->predicateForFilterOptionModel(option->filterOptionModel()))
            m_model->filterPredicates.push_back(std::move(*predicate));
    }
    m_delegate->currentFilterOptionViewModelsDidChange(*this);
}

FilterOptionPtr KVQDataListViewModel::appliedFilter() const {
    const FilterOptionPtr option = m_currentFilterOptions.value(0);
    // "All" is recognised by its displayed title, so that option must carry exactly this text.
    return option && option->filterNameDisplay() != QuillhavenStrings::ScheduleAllFilterTitle() ? option : nullptr;
}

std::shared_ptr<KVQListFilterViewModel> KVQDataListViewModel::filterListViewModel() {
    const FilterOptionPtr selected = m_currentFilterOptions.value(0, m_availableFilterOptions.value(0));
    for (const FilterOptionPtr &option : std::as_const(m_availableFilterOptions)) {
        // Options are compared by pointer: if the current one is not among the available ones, all
        // of those are deselected.
        if (option != selected)
            option->filterOptionDeselected();
    }
    if (selected)
        selected->selectFilterOption();
    return std::make_shared<KVQListFilterViewModel>(m_availableFilterOptions, selected);
}

bool KVQDataListViewModel::isItemBeforeItem(const LFDataSourceItem &item, const LFDataSourceItem &other) const {
    using Row = KVQDataListSectionItemViewModel;
    return std::is_lt(static_cast<const Row &>(item).compare(static_cast<const Row &>(other)));
}

bool KVQDataListViewModel::isSectionBeforeSection(const LFDataSourceSection &section,
                                                  const LFDataSourceSection &other) const {
    using Section = KVQDataListSectionViewModel;
    return std::is_lt(static_cast<const Section &>(section).compare(static_cast<const Section &>(other)));
}

KVQDataListViewModel::Query KVQDataListViewModel::pageQuery(const DataListRowPtr &anchor,
                                                            PagingDirection direction) const {
    const LFSQLOrderByTerms terms = m_model->orderingTermsForDirection(direction);
    LFSQLPredicates predicates = filterPredicates();
    // Without order terms there is no key to start from. The query then begins at the top, and
    // `readPage` discards the rows up to the anchor.
    if (anchor && !terms.empty()) {
        if (auto predicate = pagingPredicateStartingWithItemViewModel(*anchor, terms.front()))
            predicates.push_back(std::move(*predicate));
    }
    return {m_model->sqlGenerator.selectStatementUsingPredicatesWithOrderingTerms(predicates, terms),
            m_model->parametersForPredicates(predicates)};
}

// This only narrows the query: without it a page is still right, and merely reads past more rows.
std::optional<LFSQLColumnPredicate>
KVQDataListViewModel::pagingPredicateStartingWithItemViewModel(const KVQDataListSectionItemViewModel &anchor,
                                                               const LFSQLOrderByTerm &term) const {
    // Only the first sort key is compared, so equality has to be included. In a list by name and
    // number, after the anchor (Smith, 7) the row (Smith, 8) is still to come, and a plain
    // "greater than Smith" would lose it.
    const auto column = m_model->sqlGenerator.columnForAlias(term.alias);
    Value value = anchor.valueForAlias(term.alias);
    if (!column || value.isNull())
        return std::nullopt;
    // The row holds the transformed value but the column the stored one, so the transform is
    // reversed before comparing.
    if (const auto transform = m_model->itemTransforms.find(term.alias); transform != m_model->itemTransforms.end())
        value = transform->second.fieldValueFromPropertyValue(value);

    const QString name = u"page_anchor"_s;
    if (term.ascending)
        return LFSQLColumnComparisonPredicate::greaterThanOrEqualTo(*column, value, name);
    // NULL sorts lowest, but satisfies no comparison.
    return LFSQLColumnCompoundPredicate::anyOf({LFSQLColumnComparisonPredicate::lessThanOrEqualTo(*column, value, name),
                                                LFSQLColumnComparisonPredicateNull(*column)});
}

void KVQDataListViewModel::load(Reader reader, std::function<void(const Page &)> completion) {
    // Set before the delegate is told, so that a load requested from that callback is dropped too.
    m_isDataLoading = true;
    m_delegate->viewModelDidStartLoading(*this);

    // Holding `self` keeps the view model alive to the end, which the readers rely on with their
    // bare `this`. The completion runs with the flag still set, so a load requested there is
    // dropped; `viewModelDidFinishLoading` is where the next can start.
    auto finish = [self = shared_from_this(), completion = std::move(completion)](const Page &page) {
        completion(page);
        self->m_isDataLoading = false;
        self->m_delegate->viewModelDidFinishLoading(*self);
    };
    // With nothing to read, the end still comes asynchronously, so callers meet the same sequence
    // as in a real load.
    if (!reader || !m_dbQueue) {
        mainQueue().async([finish] { finish({.isLast = true}); });
        return;
    }
    // The worker hands all that it holds back, so that the view model and its rows end on the main thread.
    m_dbQueue.asyncInDatabase([reader = std::move(reader), finish = std::move(finish)](KVQDatabase &db) mutable {
        Page page = reader(db);
        mainQueue().async(
            [reader = std::move(reader), finish = std::move(finish), page = std::move(page)] { finish(page); });
    });
}

KVQDataListViewModel::Page KVQDataListViewModel::readPage(KVQDatabase &db, const Query &query, bool readsOn,
                                                          const DataListRowPtr &anchor,
                                                          PagingDirection direction) const {
    // Rows equivalent to the anchor are dropped in both directions, so `compare` must tell apart
    // rows that share the first key, or they never appear.
    const auto isBeyondAnchor = [&](const DataListRowPtr &row) {
        const std::weak_ordering order = row->compare(*anchor);
        return direction == PagingDirection::Down ? std::is_gt(order) : std::is_lt(order);
    };

    // The query also finds the anchor and the rows that share its first sort key; further passes make up for them.
    Page page;
    // If the first 100 results include only the anchor as a row to drop, 99 are accepted and
    // `wanted` falls to 1. The second pass, from offset 100, may add 100 more, so a page can hold
    // 199 rows.
    qsizetype wanted = kPageSize;
    for (int offset = 0;; offset += kPageSize) {
        // The last character is cut off to make room for the limit, so the generated statement
        // must end in its semicolon.
        const QString sql = query.sql.chopped(1) + u" limit %1, %2;"_s.arg(offset).arg(kPageSize);
        DataListRows rows;
        const int count = readRows(db, {sql, query.parameters}, rows);
        const DataListRows accepted = anchor ? lf_filter(rows, isBeyondAnchor) : rows;
        page.rows += accepted;
        if (count < kPageSize) {
            page.isLast = true;
            break;
        }
        // With `readsOn`, the first full query clears it and goes on; after 100 accepted rows
        // `wanted` is 0, so the second query ends the page whatever it accepts.
        if (!std::exchange(readsOn, false) && accepted.size() >= wanted)
            break;
        wanted -= accepted.size();
    }
    return page;
}

int KVQDataListViewModel::readRows(KVQDatabase &db, const Query &query, DataListRows &rows) const {
    // Skipped results count too. `readPage` compares this number with the page size, and a count
    // of rows would make a full query look like the end of the list.
    int count = 0;
    for (auto results = db.executeQuery(query.sql, query.parameters); results.next(); ++count) {
        const Value::Object columns = results.textRow();
        if (DataListRowPtr row = columns.isEmpty() ? nullptr : sectionItemViewModelWithResultDictionary(columns))
            rows.append(std::move(row));
    }
    reportQueryFailure(db, kFindErrorTag);
    return count;
}

} // namespace qh
