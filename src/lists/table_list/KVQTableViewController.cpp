/*
 * Joins a table, its model and the screen, and puts messages, spinners and an empty-set view over
 * or behind the rows. The model and the table may come in either order, as each setter links
 * whatever is already there. The message and the loading spinner are placed when they are shown
 * and again on each layout pass, so they keep their position when the view changes size.
 */
#include "lists/table_list/KVQTableViewController.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/scrolling/RefreshControl.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "views/EmptySetView.h"

namespace qh {

namespace {

constexpr int kLoadingFooterRise = 90;

} // namespace

void KVQTableViewController::setModel(std::shared_ptr<KVQTableViewModel> model) {
    m_model = std::move(model);
    // A null model is allowed, and leaves the table without a data source.
    if (m_model) {
        m_model->setController(this);
        m_model->setModelDelegate(this);
    }
    if (m_tableView)
        m_tableView->setDataSource(m_model.get());
}

void KVQTableViewController::setTableView(KVQTableView *table) {
    m_tableView = table;
    table->setSeparatorColor(style::kClear);
    table->setDataSource(m_model.get());
    table->setDelegate(this);
}

void KVQTableViewController::reset() {
    removeNoResultsMessage();
    if (m_model)
        m_model->reset();
    if (m_tableView) {
        // Only the table's direct children are searched; a table without a refresh control is just
        // reloaded.
        for (QObject *child : m_tableView->children()) {
            if (auto *refreshControl = dynamic_cast<RefreshControl *>(child))
                refreshControl->endRefreshing();
        }
        // This comes after the model is emptied, because the model does not tell the table about
        // changes. Reloading first would put the old rows back on show.
        m_tableView->reloadData();
    }
}

void KVQTableViewController::showNoResultsMessage(const LFLocalizationAndAccessibility &message, bool withAuthButton) {
    // Called for its effect: it makes sure that the view, and with it the table, exists before the
    // overlay takes the table as its parent.
    view();
    // Must come before the new overlay is made. It removes an earlier message, so messages do not
    // pile up, and would remove the new one if it ran later.
    reset();
    removeLoadingFooter();

    auto *overlay = new KVQMessageOverlay(m_tableView);
    lf_applyLocalizationAndAccessibility(overlay->label(), message);
    if (withAuthButton) {
        Button *logIn = KVQMessageOverlay::overlayButtonWithTitle(QuillhavenStrings::LogInButtonTitle());
        logIn->tapped.connect(this, [this] { didTapAuthenticationButton(); });
        overlay->setButtons({logIn});
    }
    m_noResultsMessage = overlay;
    placeNoResultsMessage();
    overlay->show();
}

void KVQTableViewController::removeNoResultsMessage() {
    KVQMessageOverlay::remove(m_noResultsMessage);
    if (m_tableView)
        m_tableView->setTableFooterView(nullptr);
}

void KVQTableViewController::showEmptySetViewWithTitle(const LFLocalizationAndAccessibility &title,
                                                       const LFLocalizationAndAccessibility &body, const Image &image,
                                                       const LFLocalizationAndAccessibility &buttonTitle,
                                                       Job buttonAction) {
    view();
    m_tableView->setBackgroundView(new EmptySetView(title, body, image, buttonTitle, std::move(buttonAction)));
}

void KVQTableViewController::removeEmptySetView() {
    if (m_tableView)
        m_tableView->setBackgroundView(nullptr);
}

void KVQTableViewController::showLoadingFooter() {
    if (!m_loadingFooter)
        m_loadingFooter = new ActivityIndicator(view());
    placeLoadingFooter();
    m_loadingFooter->startAnimating();
    m_loadingFooter->show();
    m_loadingFooter->raise();
}

void KVQTableViewController::removeLoadingFooter() {
    // Deleting the spinner also nulls the QPointer. A second call therefore does nothing, and the
    // next showLoadingFooter makes a new spinner.
    delete m_loadingFooter;
}

void KVQTableViewController::showActivityView() {
    // One overlay is enough however often this is called, so calls are not counted: a single
    // removeActivityView ends them all.
    if (!ProgressOverlay::find(view()))
        ProgressOverlay::showIn(view());
}

void KVQTableViewController::removeActivityView() {
    // Asking for the view would load it, only to dismiss a spinner that cannot be there yet.
    if (isViewLoaded())
        ProgressOverlay::dismissIn(view());
}

bool KVQTableViewController::shouldSelectRow(TableView &, IndexPath indexPath) {
    const KVQTableItemPtr item = m_model ? m_model->objectAtIndexPath(indexPath) : nullptr;
    // A row without an item, or a screen without a model, does not block the tap; only an item can
    // refuse it.
    return !item || item->selectable;
}

QWidget *KVQTableViewController::loadView() {
    setTableView(new KVQTableView);
    return m_tableView;
}

void KVQTableViewController::viewDidAppear(bool) {
    if (m_tableView)
        m_tableView->flashScrollIndicator();
}

void KVQTableViewController::viewDidLayoutSubviews() {
    placeNoResultsMessage();
    placeLoadingFooter();
}

void KVQTableViewController::didTapAuthenticationButton() {
    KVQUserHttpClient::authenticateToLanternField();
}

void KVQTableViewController::placeNoResultsMessage() {
    if (!m_noResultsMessage)
        return;
    m_noResultsMessage->placeIn(m_tableView->rect());
}

void KVQTableViewController::placeLoadingFooter() {
    if (!m_loadingFooter)
        return;
    QRect frame({}, m_loadingFooter->sizeHint());
    // The rise is measured to the spinner's centre: in a view 400 wide and 800 high it is centred
    // at (200, 710). Without several sections, the table's centre is mapped into the view's
    // coordinates, because the spinner is a child of the view and the table may not fill it.
    if (m_model && m_model->isSectioned())
        frame.moveCenter({view()->width() / 2, view()->height() - kLoadingFooterRise});
    else
        frame.moveCenter(m_tableView->mapTo(view(), m_tableView->rect().center()));
    m_loadingFooter->setGeometry(frame);
}

} // namespace qh
