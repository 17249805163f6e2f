/*
 * Shows the values of a filter as a table and moves the checkmark to the row that is tapped. The
 * chosen oid is held by the controller, which marks each row just before the base class makes its
 * cell. Three registrations of one cell class cover rows without a picture, with a small one and
 * with a portrait.
 */
#include "lists/filters/KVQListFilterOptionValuesController.h"

#include "kit/containers/NavigationController.h"
#include "lists/data_list/DataListViews.h"
#include "lists/filters/FilterValueRows.h"
#include "navigation/screens/BarButtons.h"
#include "theme/Theming.h"

namespace qh {

namespace {

using Row = KVQListFilterOptionValueItemViewModel;

constexpr int kPortraitSize = 40;

class KVQListFilterOptionValueCell : public TableCell, public KVQDataListCell {
public:
    /// The placeholder keeps the titles of a list in line.
    explicit KVQListFilterOptionValueCell(int imageSize = 0, Image placeholder = {})
        : m_placeholder(std::move(placeholder)) {
        // With the default size of 0 the picture takes no room, which suits the plain rows.
        imageView()->setFixedSize(imageSize, imageSize);
        imageView()->setCornerRadius(Surface::kRound);
        imageView()->setContentMode(ContentMode::AspectFill);
    }

    void refreshViews() override {
        const auto row = viewModel<Row>();
        setTitle(row->title());
        titleLabel()->setNumberOfLines(2);
        setTintColor(themeAccentColor());
        // Both states are set, and likewise the picture below, because the same cell may have
        // shown another row before.
        setAccessory(row->isSelected ? Accessory::Checkmark : Accessory::None);

        // A picture at hand is used at once. Otherwise the placeholder fills the same space, and
        // only then is the remote one requested.
        const Image image = row->localAssetImage();
        setImage(image ? image : m_placeholder);
        if (!image)
            row->fetchRemoteAssetImage();
    }

private:
    const Image m_placeholder;
};

} // namespace

KVQListFilterOptionValuesController::KVQListFilterOptionValuesController(std::shared_ptr<KVQDataListViewModel> values,
                                                                         MaybeText selectedOid)
    : KVQDataListController(std::move(values)), m_selectedOid(std::move(selectedOid)) {
    navigationItem().setLeftBarButtonItem(KVQBackBarButtonItem::backButtonItemWithTarget(this, [this] {
        if (NavigationController *stack = navigationController())
            stack->popViewController();
    }));
}

void KVQListFilterOptionValuesController::viewDidLoad() {
    KVQDataListController::viewDidLoad();
    tableView()->registerCell<KVQListFilterOptionValueCell>(kListFilterOptionValueCell);
    // The clear image has the size of the dot, so a track without one still has its title aligned
    // with the others.
    tableView()->registerCell(kListFilterOptionValueWithSmallImageCell, [] {
        return new KVQListFilterOptionValueCell(KVQTrackFilterOptionValueItemViewModel::kDotSize,
                                                Image::filled(style::kClear));
    });
    // No picture until the speaker's own comes.
    tableView()->registerCell(kListFilterOptionValueWithImageCell, [] {
        return new KVQListFilterOptionValueCell(kPortraitSize, Image::filled(style::kClear));
    });
}

Cell *KVQListFilterOptionValuesController::cellForRow(TableView &table, IndexPath indexPath) {
    // The mark has to be set before the base class is called, since refreshViews reads it from the
    // row. Deciding it here also covers rows that come into view later. The cast is unchecked, so
    // the view model given to the constructor must supply rows of this type.
    if (const auto row = std::static_pointer_cast<Row>(sectionItemViewModelForIndexPath(indexPath)))
        row->isSelected = row->uniqueIdentifier() == m_selectedOid;
    return KVQDataListController::cellForRow(table, indexPath);
}

void KVQListFilterOptionValuesController::didSelectRow(TableView &table, IndexPath indexPath) {
    if (const DataListRowPtr row = sectionItemViewModelForIndexPath(indexPath)) {
        // The new oid is stored first, because the reload asks cellForRow again and compares with
        // it. If the choice goes from oid 3 to oid 7, both rows are redrawn when visible; one that
        // is off screen is settled when it next appears.
        m_selectedOid = row->uniqueIdentifier();
        table.reloadItems(table.visibleIndexPaths());
    }
    KVQDataListController::didSelectRow(table, indexPath);
}

} // namespace qh
