/*
 * Shows an event's settings as rows with a switch each and reports back when the user is finished.
 * A row's view model is matched by its type to a cell; both cells share one base that shows the
 * state and passes a flipped switch to the row under the row's own key. The row keeps the new
 * value and has it saved, so nothing here holds a setting. A Done tap reaches only the delegate,
 * which is left to close the screen.
 */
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
/// Where a setting's card and its help text stand from the sides of the row. On a phone the card runs from edge to edge
/// of the row; on a tablet it stands clear of them, with rounded corners.
struct SettingMargins {
    int backgroundSide;
    int helpLeading;
    int helpTrailing;
    qreal cornerRadius;
};

// Both the cells and the section header take their numbers from here, so the header's title and
// the help texts move together. On a tablet the card starts 13 from the row's side and the help
// text 35; on a phone the card starts at 0 and the text at 13.
SettingMargins settingMargins() {
    return Device::isTablet() ? SettingMargins{13, 35, 20, 5} : SettingMargins{0, 13, 13, 0};
}

/// A switch with its title on a rounded card, and an optional text under it.
class LFGameSettingCell : public LFListCell {
public:
    explicit LFGameSettingCell(const LFLocalizationAndAccessibility &title)
        : m_switch(new Switch(title.localizedString.value_or(QString()))) {
        setBackgroundColor(style::kGroupedBackground);
        setHighlightColor(style::kClear);
        auto *titleLabel = new Label({}, style::font(17));
        lf_applyLocalizationAndAccessibility(titleLabel, title);
        // The switch is named after its title's identifier with "Switch" added, which tells the
        // two apart; a title without an identifier leaves just "Switch".
        m_switch->setObjectName(title.accessibilityIdentifier.value_or(QString()) + u"Switch"_s);
        setShouldTheme(true);
        // Called from a constructor, this runs the version in this class and not an override
        // further down. It needs m_switch, which the initializer list has already made.
        themeView();

        const bool tablet = Device::isTablet();
        const SettingMargins margins = settingMargins();
        auto *card = new View(style::kBackground);
        card->setCornerRadius(margins.cornerRadius);
        row({grow(titleLabel), centered(m_switch)}).spacing(12).margins(style::kMargin, 10).into(card);
        // The help label gets a view of its own, as show() hides the label's parent: the 8 above
        // the text then goes away together with the text.
        auto *help = new View;
        column({m_helpLabel}).margins({margins.helpLeading, 8, margins.helpTrailing, 0}).into(help);
        column({row({grow(card)}).margins({margins.backgroundSide, 0, margins.backgroundSide, 0}).toWidget(), help})
            .margins({0, tablet ? 13 : 8, 0, tablet ? 20 : 13})
            .into(this);
    }

protected:
    /// Shows the switch's state and the text under it, and hands the switch's changes to the row's view model.
    void show(const QString &key, bool isOn, std::optional<std::pair<QString, QString>> help) {
        m_switch->setOn(isOn);
        // The connection lasts until the cell is reused, so a cell that moves on to another row no
        // longer reports to the earlier one. It is made after setOn, which keeps the state being
        // shown from arriving here as a user's change.
        m_switch->changed.connect(untilReuse(), [row = viewModel(), key](bool on) {
            if (row)
                row->valuesChanged({{key, on}});
        });
        m_helpLabel->setText(help ? help->first : QString());
        m_helpLabel->setObjectName(help ? help->second : QString());
        m_helpLabel->parentWidget()->setHidden(!help);
    }
    void themeView() override { m_switch->setOnColor(themeAccentColor()); }

private:
    Switch *m_switch;
    Label *m_helpLabel = new Label({}, style::font(13), style::kSecondaryText, 0);
};

class GameEnabledSettingCell final : public LFGameSettingCell {
public:
    GameEnabledSettingCell() : LFGameSettingCell(LFLocalizationAndAccessibilityManager::SettingsGameToggle()) {}
    void configureView() override {
        // For a row of another type the cast gives null and the cell stays as it was.
        if (const auto game = std::dynamic_pointer_cast<LFGameEnabledCellViewModel>(viewModel()))
            show(LFGameEnabledCellViewModel::kKey, game->gameEnabled,
                 std::pair{game->helpText(), game->helpIdentifier()});
    }
};

class CompeteOnLeaderboardCell final : public LFGameSettingCell {
public:
    CompeteOnLeaderboardCell()
        : LFGameSettingCell(LFLocalizationAndAccessibilityManager::SettingsGameLeaderboardToggle()) {}
    void configureView() override {
        if (const auto compete = std::dynamic_pointer_cast<LFCompeteOnLeaderboardCellViewModel>(viewModel()))
            show(LFCompeteOnLeaderboardCellViewModel::kKey, compete->competeOnLeaderboard, std::nullopt);
    }
};

} // namespace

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
    // Each identifier registered here has to appear in createViewModelToCellMappings too: the
    // mapping leads from a row to an identifier, and the registration from there to the cell
    // class.
    tableView()->registerCell<GameEnabledSettingCell>(kGameEnabledCell);
    tableView()->registerCell<CompeteOnLeaderboardCell>(kCompeteOnLeaderboardCell);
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

QWidget *LFSettingsViewController::viewForHeader(TableView &table, int section) {
    auto *header = dynamic_cast<LFBasicHeaderView *>(LFListViewController::viewForHeader(table, section));
    if (!header)
        return nullptr;
    // The game's group, the one group of the screen, is known to tests and readers by the header's identifier.
    const QString title = header->titleLabel()->text();
    lf_applyLocalizationAndAccessibility(header->titleLabel(),
                                         LFLocalizationAndAccessibilityManager::SettingsGameSettingsHeader());
    // Applying the pair also writes its text into the label, so the title the section came with is
    // put back and only the identifier stays.
    header->titleLabel()->setText(title);
    // The title lines up with the help texts.
    auto *band = new View(style::kGroupedBackground);
    band->setFixedHeight(LFBasicHeaderView::kHeaderHeight);
    const SettingMargins margins = settingMargins();
    // The band moves the header in by the help text's inset less kMargin; max keeps this at 0
    // where the help inset is the smaller of the two.
    row({grow(header)}).margins({std::max(0, margins.helpLeading - style::kMargin), 0, 0, 0}).into(band);
    return band;
}

} // namespace qh
