#pragma once

#include "features/contacts/KVQContactExportController.h"
#include "features/contacts/KVQContactsListModel.h"
#include "lists/table_list/KVQTableViewController.h"
#include "navigation/screens/ScreenProtocols.h"

#include "kit/controls/SearchBar.h"

#include <QPointer>

namespace qh {

class KVQContactExportFooterView;
class KVQContactsListView;
class KVQRectangleButton;
class Label;
struct Notice;

/// "My Contacts": the user's contacts with a row leading to the pending requests, or those requests themselves, with
/// a search over them and an export mode that copies some or all of them to the address book.
class KVQContactsListController : public KVQTableViewController,
                                  public KVQAcceptsQueryParams,
                                  public KVQMetricPageViewProtocol,
                                  public KVQDuplicateContactsControllerDelegate {
public:
    KVQContactsListController();

    void parseQueryParamsAndDoSetup() override;
    void logMetricPageView() override;

    KVQContactsListModel &contactsModel() const { return *m_model; }
    KVQContactsListContext &context() const { return *m_context; }
    SearchBar *searchBar() const { return m_searchBar; }
    /// The ticked contacts of the export mode, in the order they were ticked.
    const QList<QString> &selectedOids() const { return m_selectedOids; }

    bool shouldShowExportButton() const;
    void updateRightBarButtonItem();
    void didTouchExportModeButton();
    void didTouchDoExportButton();
    void cancelExportMode();
    void exportContacts(const Contact::List &contacts);

    void duplicateContactsControllerDidFinishWithSaveCount(qsizetype saved, qsizetype attempted) override;

    // What the model asks of its screen.
    void beginRefreshing();
    void showEndOfLoadState();

    // TableViewDelegate
    std::optional<int> heightForHeader(TableView &table, int section) override;
    QWidget *viewForHeader(TableView &table, int section) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;
    void tableViewModelDidFinishLoad(KVQTableViewModel &model) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void applySearchBarBackground();
    void themeImagesDidChange(const Notice &notice);
    void themeColorsDidChange(const Notice &notice);
    void searchBarTextDidBeginEditing();
    void searchTextChanged(const QString &text);
    void cancelSearch();
    void showExportView(bool shown);
    void updateExportButton();
    void reportExport(qsizetype saved, qsizetype attempted);
    void setSelectedOids(QList<QString> oids);

    std::shared_ptr<KVQContactsListContext> m_context;
    std::shared_ptr<KVQContactsListModel> m_model;
    QList<QString> m_selectedOids;
    QPointer<KVQContactsListView> m_contactsView;
    QPointer<SearchBar> m_searchBar;
    QPointer<Label> m_exportHeader;
    QPointer<KVQContactExportFooterView> m_exportFooter;
    QPointer<KVQRectangleButton> m_exportButton;
    QPointer<KVQRectangleButton> m_cancelButton;
};

} // namespace qh
