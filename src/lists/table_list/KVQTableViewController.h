#pragma once

#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "lists/table_list/KVQTableViewModel.h"
#include "navigation/screens/KVQViewController.h"

namespace qh {

class ActivityIndicator;
class KVQMessageOverlay;

using KVQTableView = TableView;

/// A screen that shows a `KVQTableViewModel`, and says so when that is loading or has no rows.
///
/// A subclass sets a model, and a table in its `loadView`, in either order; the screen ties the three together. It
/// then asks the model to load. For pull to refresh, use the table's `refreshControl()`.
class KVQTableViewController : public KVQViewController, public KVQTableViewModelDelegate, public TableViewDelegate {
public:
    const std::shared_ptr<KVQTableViewModel> &model() const { return m_model; }
    /// The screen becomes its controller and its delegate.
    void setModel(std::shared_ptr<KVQTableViewModel> model);

    /// Null until the view has loaded.
    KVQTableView *tableView() const { return m_tableView; }
    /// The screen becomes its delegate, and turns its separators off.
    void setTableView(KVQTableView *table);

    /// Empties the model and the table, removes the message, and ends a refresh.
    virtual void reset();

    /// Resets the screen, and lays a message over the top of the table.
    void showNoResultsMessage(const LFLocalizationAndAccessibility &message, bool withAuthButton = false);
    /// Also removes the table's footer.
    void removeNoResultsMessage();

    /// Shown behind the rows. There is a button only when it has a title.
    void showEmptySetViewWithTitle(const LFLocalizationAndAccessibility &title,
                                   const LFLocalizationAndAccessibility &body, const Image &image,
                                   const LFLocalizationAndAccessibility &buttonTitle = {}, Job buttonAction = {});
    void removeEmptySetView();

    /// A spinner: near the bottom when the model has sections, else in the middle of the table.
    void showLoadingFooter();
    void removeLoadingFooter();

    /// A spinner that blocks the screen.
    void showActivityView();
    void removeActivityView();

    bool shouldSelectRow(TableView &table, IndexPath indexPath) override;

protected:
    /// By default the view is a plain table.
    QWidget *loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    virtual void didTapAuthenticationButton();

private:
    void placeNoResultsMessage();
    void placeLoadingFooter();

    std::shared_ptr<KVQTableViewModel> m_model;
    QPointer<KVQTableView> m_tableView;
    QPointer<KVQMessageOverlay> m_noResultsMessage;
    QPointer<ActivityIndicator> m_loadingFooter;
};

} // namespace qh
