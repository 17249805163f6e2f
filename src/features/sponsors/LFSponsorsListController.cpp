/*
 * Lists the sponsors that the view model reads from the event's database, one cell to a sponsor.
 * The controller is its own list delegate: a tap comes back to it with the row, whose intent it
 * runs. A successful down sync that brings details in its notice reloads the list.
 */
#include "features/sponsors/LFSponsorsListController.h"

#include "database/DatabaseContexts.h"
#include "features/sponsors/LFSponsorsListViewModel.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "lists/data_list/DataListViews.h"
#include "platform/NotificationCenter.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "theme/images/ImageLoading.h"

namespace qh {

namespace {

constexpr int kLogoSize = 64;
constexpr int kPadding = 12;

// One class serves both reuse identifiers, so a cell must look right with and without a location.
class LFSponsorCell : public Cell, public KVQDataListCell {
public:
    LFSponsorCell() {
        setBackgroundColor(style::kBackground);
        // The separator starts where the texts do: after the side margin, the logo and one more
        // margin of spacing.
        setSeparatorInset(2 * style::kMargin + kLogoSize);
        m_assetImage->setFixedSize(kLogoSize, kLogoSize);
        m_assetImage->setCornerRadius(12);
        m_assetImage->setBorder(style::kSeparator);
        auto *disclosure = new ImageView(disclosureImage());
        disclosure->setTintColor(style::kPlaceholder);

        const Stack texts = column({stretch(), m_sponsorNameLabel, m_locationLabel, stretch()}).spacing(3);
        row({m_assetImage, grow(texts), centered(disclosure)})
            .spacing(style::kMargin)
            .margins(style::kMargin, kPadding)
            .into(this);
    }

    void refreshViews() override {
        const auto sponsor = viewModel<LFSponsorItemViewModel>();
        m_sponsorNameLabel->setText(sponsor->sponsorName);
        m_locationLabel->setText(sponsor->location);
        // Set on each refresh, since a reused cell keeps its last state. With the location hidden,
        // the stretches above and below centre the name alone.
        m_locationLabel->setHidden(sponsor->location.isEmpty());
        loadImage(m_assetImage, stringWithScaledAssetPathString(sponsor->photoUrl));
    }

private:
    ImageView *m_assetImage = new ImageView;
    Label *m_sponsorNameLabel = new Label({}, style::mediumFont(17), style::kText, 2);
    Label *m_locationLabel = new Label({}, style::font(14), style::kSecondaryText);
};

} // namespace

LFSponsorsListController::LFSponsorsListController()
    : KVQDataListController(std::make_shared<LFSponsorsListViewModel>(currentEventDatabaseQueue())) {
    setTitle(QuillhavenStrings::SponsorsTitle());
    setDataListDelegate(this);
}

void LFSponsorsListController::viewDidLoad() {
    KVQDataListController::viewDidLoad();
    // 64 + 2 * 12 = 88 points, the height of a row whose texts are no taller than its logo.
    tableView()->setEstimatedRowHeight(kLogoSize + 2 * kPadding);
    // The row's view model picks one of these two identifiers, so both need a registered cell.
    tableView()->registerCell<LFSponsorCell>(kSponsorCellNoLocation);
    tableView()->registerCell<LFSponsorCell>(kSponsorCell);
    notifications().observe(kKVQDownSyncSuceeded, this, [this](const Notice &sync) {
        // A sync whose notice carries no details leaves the table as it stands.
        if (!sync.userInfo.isEmpty())
            reloadData();
    });
}

void LFSponsorsListController::listControllerDidSelectRow(KVQDataListController &, IndexPath,
                                                          const DataListRowPtr &row) {
    // The cast relies on the rows being those LFSponsorsListViewModel makes. A row without an
    // intent ignores the tap.
    if (auto intent = static_cast<const LFSponsorItemViewModel &>(*row).intent())
        intent->runActionWithPresenter(LFIntentPresenter());
}

} // namespace qh
