#pragma once

#include "kit/controllers/ViewController.h"
#include "lists/search/KVQEventSearchModel.h"

namespace qh {

class Label;
class SearchBar;

/// A search bar over its hits, to embed in a screen. It searches with every key, and a tap on a hit opens that
/// record's page. While the bar is empty, whatever lies behind shows through.
class KVQSearchDisplayController : public ViewController, public TableViewDelegate {
public:
    /// Searches one table, or all.
    explicit KVQSearchDisplayController(MaybeText filterTable = {}) : m_filterTable(std::move(filterTable)) {}

    SearchBar *searchBar();
    /// Darkens what shows through, and lets a tap on it cancel.
    void dimContent();

    Signal<> cancelled;

    QWidget *viewForHeader(TableView &table, int section) override { return m_model.themedHeader(table, section); }
    void didSelectRow(TableView &table, IndexPath indexPath) override;

protected:
    QWidget *loadView() override;

private:
    void showResultsFor(const QString &text);

    MaybeText m_filterTable;
    KVQEventSearchModel m_model;
    SearchBar *m_searchBar = nullptr;
    View *m_backdrop = nullptr;
    TableView *m_results = nullptr;
    Label *m_noResults = nullptr;
};

} // namespace qh
