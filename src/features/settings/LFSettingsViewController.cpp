#include "features/settings/LFSettingsViewController.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "game/LFGameDatasource.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "kit/controls/Switch.h"
#include "navigation/screens/BarColors.h"
#include "platform/Device.h"
#include "theme/Theming.h"

namespace qh {
namespace {

const QString kGameEnabledCell = u"GameEnabledCell"_s;
const QString kCompeteOnLeaderboardCell = u"CompeteOnLeaderboardCell"_s;
constexpr int kHeaderHeight = 50;
/// On a tablet the cards keep to a readable width in the middle of the screen.
constexpr int kTabletCardWidth = 640;

/// The content in the middle, as wide as the screen allows up to the readable width.
void placeCentred(QWidget *parent, QWidget *content, const QMargins &margins) {
    content->setMaximumWidth(Device::isTablet() ? kTabletCardWidth : QWIDGETSIZE_MAX);
    row({stretch(), grow(content, 100), stretch()}).margins(margins).into(parent);
}

/// A switch with its title on a rounded card, and an optional text under it.
class LFGameSettingCell : public Cell {
public:
    explicit LFGameSettingCell(const LFLocalizationAndAccessibility &title)
        : m_switch(new Switch(title.localizedString.value_or(QString()))) {
        setBackgroundColor(style::kGroupedBackground);
        setHighlightColor(style::kClear);
        auto *titleLabel = new Label({}, style::font(17));
        lf_applyLocalizationAndAccessibility(titleLabel, title);
        m_switch->setObjectName(title.accessibilityIdentifier.value_or(QString()) + u"Switch"_s);
        followTheme(m_switch, [toggle = m_switch] { toggle->setOnColor(themeAccentColor()); });

        const bool tablet = Device::isTablet();
        auto *card = new View(style::kBackground);
        card->setCornerRadius(tablet ? 5 : 10);
        row({grow(titleLabel), centered(m_switch)}).spacing(12).margins(style::kMargin, 10).into(card);
        const int side = tablet ? 35 : 13;
        // The help text lines up with the title on the card.
        auto *help = new View;
        column({m_helpLabel}).margins(style::kMargin, 0).into(help);
        auto *content = new View;
        column({card, help}).spacing(8).into(content);
        placeCentred(this, content, {side, tablet ? 13 : 8, side, tablet ? 20 : 13});
    }

    void setViewModel(const LFListCellViewModel::Ptr &viewModel, const QString &key, bool isOn,
                      std::optional<std::pair<QString, QString>> help) {
        m_switch->setOn(isOn);
        m_switch->changed.connect(untilReuse(), [viewModel, key](bool on) { viewModel->valuesChanged({{key, on}}); });
        m_helpLabel->setText(help ? help->first : QString());
        m_helpLabel->setObjectName(help ? help->second : QString());
        m_helpLabel->parentWidget()->setHidden(!help);
    }

private:
    Switch *m_switch;
    Label *m_helpLabel = new Label({}, style::font(13), style::kSecondaryText, 0);
};

class GameEnabledSettingCell final : public LFGameSettingCell {
public:
    GameEnabledSettingCell() : LFGameSettingCell(LFLocalizationAndAccessibilityManager::SettingsGameToggle()) {}
};

class CompeteOnLeaderboardCell final : public LFGameSettingCell {
public:
    CompeteOnLeaderboardCell()
        : LFGameSettingCell(LFLocalizationAndAccessibilityManager::SettingsGameLeaderboardToggle()) {}
};

/// A group's title over its rows.
class LFBasicHeaderView : public View {
public:
    explicit LFBasicHeaderView(const QString &title) : View(style::kGroupedBackground) {
        setFixedHeight(kHeaderHeight);
        auto *label = new Label(title, style::font(13), style::kSecondaryText);
        lf_applyLocalizationAndAccessibility(label,
                                             LFLocalizationAndAccessibilityManager::SettingsGameSettingsHeader());
        label->setText(title);
        auto *content = new View;
        column({stretch(), label}).margins({style::kMargin, 0, style::kMargin, 6}).into(content);
        const int side = Device::isTablet() ? 35 : 13;
        placeCentred(this, content, {side, 0, side, 0});
    }
};

} // namespace

void LFListViewController::setViewModel(std::shared_ptr<LFListViewModel> viewModel) {
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
    m_viewModel = std::move(viewModel);
    m_mappings = createViewModelToCellMappings();
    if (m_tableView)
        m_tableView->reloadData();
    if (m_viewModel) {
        m_viewModel->setDelegate(this);
        m_viewModel->createListOnBackgroundThread();
    }
}

QWidget *LFListViewController::loadView() {
    m_tableView = new TableView(TableView::Style::Grouped);
    return m_tableView;
}

void LFListViewController::viewDidLoad() {
    m_tableView->registerCell<GameEnabledSettingCell>(kGameEnabledCell);
    m_tableView->registerCell<CompeteOnLeaderboardCell>(kCompeteOnLeaderboardCell);
    m_tableView->setSeparatorColor(style::kClear);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_mappings = createViewModelToCellMappings();
    followTheme(this, [this] {
        if (NavigationController *stack = navigationController())
            applyThemeColors(stack->navigationBar());
    });
}

void LFListViewController::viewDidAppear(bool animated) {
    KVQViewController::viewDidAppear(animated);
    if (m_viewModel && m_viewModel->loaded() && m_tableView)
        m_tableView->reloadData();
}

void LFListViewController::viewModelDidFinishLoading(LFListViewModel &model) {
    if (&model == m_viewModel.get() && m_tableView)
        m_tableView->reloadData();
}

void LFListViewController::viewModel(LFListViewModel &model, const std::optional<QList<IndexPath>> &shouldAdd,
                                     const std::optional<QList<IndexPath>> &shouldRemove,
                                     const std::optional<QList<IndexPath>> &shouldUpdate) {
    if (&model != m_viewModel.get() || !m_tableView)
        return;
    m_tableView->applyChanges({.changedIndexPaths = shouldUpdate.value_or(QList<IndexPath>()),
                               .removedIndexPaths = shouldRemove.value_or(QList<IndexPath>()),
                               .addedIndexPaths = shouldAdd.value_or(QList<IndexPath>())});
}

int LFListViewController::numberOfSections(TableView &) {
    return m_viewModel ? int(m_viewModel->sections().size()) : 0;
}

int LFListViewController::numberOfRows(TableView &, int section) {
    return m_viewModel ? int(m_viewModel->sections().value(section).items.size()) : 0;
}

Cell *LFListViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const LFListCellViewModel::Ptr row =
        m_viewModel ? m_viewModel->sections().value(indexPath.section).items.value(indexPath.row) : nullptr;
    const LFListCellViewModel *type = row.get();
    const auto identifier = type ? m_mappings.find(typeid(*type)) : m_mappings.end();
    if (identifier == m_mappings.end())
        return new Cell;
    auto *cell = dynamic_cast<LFGameSettingCell *>(table.dequeueCell(identifier->second));
    if (!cell)
        return new Cell;
    if (const auto game = std::dynamic_pointer_cast<LFGameEnabledCellViewModel>(row)) {
        cell->setViewModel(row, LFGameEnabledCellViewModel::kKey, game->gameEnabled,
                           std::pair{game->helpText(), game->helpIdentifier()});
    } else if (const auto compete = std::dynamic_pointer_cast<LFCompeteOnLeaderboardCellViewModel>(row)) {
        cell->setViewModel(row, LFCompeteOnLeaderboardCellViewModel::kKey, compete->competeOnLeaderboard, std::nullopt);
    }
    return cell;
}

QWidget *LFListViewController::viewForHeader(TableView &, int section) {
    const QString title = m_viewModel ? m_viewModel->sections().value(section).title : QString();
    return title.isEmpty() ? nullptr : new LFBasicHeaderView(title);
}

ViewControllerPtr LFSettingsViewController::inNavigationController(const Event::Ptr &event,
                                                                   LFSettingsViewControllerDelegate *delegate) {
    const auto settings = std::make_shared<LFSettingsViewController>(event);
    settings->setViewModel(std::make_shared<LFSettingsViewModel>(event));
    settings->setDelegate(delegate);
    return std::make_shared<NavigationController>(settings);
}

LFSettingsViewController::LFSettingsViewController(Event::Ptr event) : m_event(std::move(event)) {
    setTitle(LFLocalizationAndAccessibilityManager::SettingsTitle().localizedString.value_or(QString()));
}

void LFSettingsViewController::doneButtonPressed() {
    if (LFSettingsViewControllerDelegate *delegate = m_delegate.get())
        delegate->settingsViewControllerIsDone(*this);
}

void LFSettingsViewController::viewDidLoad() {
    LFListViewController::viewDidLoad();
    const auto done = BarButtonItem::withTitle(
        QuillhavenStrings::DoneButtonTitle(), this, [this] { doneButtonPressed(); }, BarButtonItem::Role::Done);
    navigationItem().setRightBarButtonItem(done);
    view()->setObjectName(
        LFLocalizationAndAccessibilityManager::SettingsTitle().accessibilityIdentifier.value_or(QString()));
    // The service hears the stored choices each time the screen opens.
    if (const auto game = m_event ? LFGameDatasource::forEvent(*m_event) : nullptr)
        game->updatePlayersSettings(game->currentPlayer(), {});
}

LFListViewController::CellIdentifiers LFSettingsViewController::createViewModelToCellMappings() const {
    return {{typeid(LFGameEnabledCellViewModel), kGameEnabledCell},
            {typeid(LFCompeteOnLeaderboardCellViewModel), kCompeteOnLeaderboardCell}};
}

} // namespace qh
