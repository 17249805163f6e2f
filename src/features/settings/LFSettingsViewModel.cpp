/*
 * Turns the stored player into one section of switch rows and writes the user's choices back. A
 * flipped switch reaches its row's valuesChanged, which lets only a real change through to the
 * save handler; the handler finds the view model again and updates m_player, the rows and the
 * store. The list keeps the game row at index 0 and the leaderboard row, when there is one, at
 * index 1, and the two change methods count on that order.
 */
#include "features/settings/LFSettingsViewModel.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "game/LFGameDatasource.h"

namespace qh {
namespace {

/// The new value of the key, when it is a Boolean that differs from the stored one.
std::optional<bool> changedBoolean(const Value::Object &values, const QString &key, bool stored) {
    const Value value = values.value(key);
    // With true stored, a reported true gives nullopt and a reported false gives false; a value
    // that is not a Boolean gives nullopt too. Callers must therefore test the optional itself and
    // not the Boolean in it.
    if (!value.isBool() || value.toBool() == stored)
        return std::nullopt;
    return value.toBool();
}

} // namespace

void LFGameEnabledCellViewModel::valuesChanged(const Value::Object &values) {
    if (const std::optional<bool> enabled = changedBoolean(values, kKey, gameEnabled)) {
        // The row takes the new value before the handler gets a copy, so the copy carries the new
        // state. The same value reported again then stops in changedBoolean and is not saved
        // twice.
        gameEnabled = *enabled;
        if (saveHandler)
            saveHandler(std::make_shared<LFGameEnabledCellViewModel>(*this));
    }
}

QString LFGameEnabledCellViewModel::helpText() const {
    return gameEnabled ? QuillhavenStrings::SettingsGameDisableInfo() : QuillhavenStrings::SettingsGameEnableInfo();
}

QString LFGameEnabledCellViewModel::helpIdentifier() const {
    // The choice has to match the one in helpText, or the text would carry the other text's
    // identifier.
    const LFLocalizationAndAccessibility pair = gameEnabled
                                                    ? LFLocalizationAndAccessibilityManager::SettingsGameDisableInfo()
                                                    : LFLocalizationAndAccessibilityManager::SettingsGameEnableInfo();
    return pair.accessibilityIdentifier.value_or(QString());
}

void LFCompeteOnLeaderboardCellViewModel::valuesChanged(const Value::Object &values) {
    if (const std::optional<bool> compete = changedBoolean(values, kKey, competeOnLeaderboard)) {
        competeOnLeaderboard = *compete;
        if (saveHandler)
            saveHandler(std::make_shared<LFCompeteOnLeaderboardCellViewModel>(*this));
    }
}

LFSettingsViewModel::LFSettingsViewModel(Event::Ptr event)
    : LFListViewModel(std::move(event), u"com.lanternfield.SettingsViewModelOperations"_s) {}

QList<LFSectionViewModel> LFSettingsViewModel::createList(Job &handOver) {
    const std::shared_ptr<LFGameDatasource> game = event() ? LFGameDatasource::forEvent(*event()) : nullptr;
    const LFPlayer::Ptr player = game ? LFPlayer::gamePlayer(game->databaseQueue()) : nullptr;
    if (!player)
        return {};
    QList<LFListCellViewModel::Ptr> items{createGameEnabledCellViewModel(*player)};
    // An unset gameOptOut counts as taking part, so both rows are listed; only a stored true
    // leaves the game row alone.
    if (!player->gameOptOut.value_or(false))
        items.append(createCompeteOnLeaderboardCellViewModel(*player));
    // m_player is set only when the caller runs this job, not while the list is being made. Until
    // then the switch handlers find no player, or the one of the list before.
    handOver = [this, player] { m_player = player; };
    return {{QuillhavenStrings::SettingsGameSettingsHeader(), items}};
}

LFListCellViewModel::Ptr LFSettingsViewModel::createGameEnabledCellViewModel(const LFPlayer &player) {
    auto row = std::make_shared<LFGameEnabledCellViewModel>(player.gameOptOut.value_or(false));
    // A strong pointer here would make a ring, as the view model holds the list, the list the row
    // and the row this handler. weak_from_this works only while a shared_ptr owns the view model.
    row->saveHandler = [weakSelf = weak_from_this()](const LFListCellViewModel::Ptr &updated) {
        if (const auto self = std::static_pointer_cast<LFSettingsViewModel>(weakSelf.lock()))
            self->gameSwitchChanged(updated);
    };
    return row;
}

LFListCellViewModel::Ptr LFSettingsViewModel::createCompeteOnLeaderboardCellViewModel(const LFPlayer &player) {
    auto row = std::make_shared<LFCompeteOnLeaderboardCellViewModel>(player.playerVisible.value_or(true));
    row->saveHandler = [weakSelf = weak_from_this()](const LFListCellViewModel::Ptr &updated) {
        if (const auto self = std::static_pointer_cast<LFSettingsViewModel>(weakSelf.lock()))
            self->leaderboardSwitchChanged(updated);
    };
    return row;
}

void LFSettingsViewModel::gameSwitchChanged(const LFListCellViewModel::Ptr &updated) {
    const auto game = std::dynamic_pointer_cast<LFGameEnabledCellViewModel>(updated);
    if (!game || !m_player)
        return;
    m_player->gameOptOut = !game->gameEnabled;
    savePlayer();

    std::optional<QList<IndexPath>> added, removed, changed;
    if (!sections().isEmpty()) {
        QList<LFListCellViewModel::Ptr> &items = mutableSections()[0].items;
        if (!items.isEmpty())
            items.removeFirst();
        // The game row is made anew because its help text depends on the switch. Turning the game
        // on takes the list from one row to two and reports {0, 1} as added; turning it off takes
        // it from two to one and reports the same path as removed. {0, 0} is reported as changed
        // both ways.
        items.prepend(createGameEnabledCellViewModel(*m_player));
        if (game->gameEnabled) {
            items.append(createCompeteOnLeaderboardCellViewModel(*m_player));
            added = QList<IndexPath>{{0, 1}};
        } else if (items.size() > 1) {
            items.removeLast();
            removed = QList<IndexPath>{{0, 1}};
        }
        changed = QList<IndexPath>{{0, 0}};
    }
    if (LFListViewModelDelegate *screen = delegate())
        screen->viewModel(*this, added, removed, changed);
}

void LFSettingsViewModel::leaderboardSwitchChanged(const LFListCellViewModel::Ptr &updated) {
    const auto compete = std::dynamic_pointer_cast<LFCompeteOnLeaderboardCellViewModel>(updated);
    if (!compete || !m_player)
        return;
    m_player->playerVisible = compete->competeOnLeaderboard;
    // The row keeps what it shows, so that a reload of the list does not undo the switch.
    if (!sections().isEmpty() && sections()[0].items.size() > 1)
        mutableSections()[0].items[1] = createCompeteOnLeaderboardCellViewModel(*m_player);
    // Unlike the game switch, this one adds or removes no row and has no help text, so the
    // delegate is not called.
    savePlayer();
}

// The game writes score, rank and its token into the same row meanwhile, so it stores only the two choices. The save
// is not dropped when the screen closes right after a switch.
void LFSettingsViewModel::savePlayer() {
    // Both values are read now and copied into the job. It holds the event and not the view model,
    // so it neither sees later changes of m_player nor needs this object to live.
    const bool gameOptOut = m_player->gameOptOut.value_or(false);
    const bool playerVisible = m_player->playerVisible.value_or(true);
    backgroundQueue().async([event = event(), gameOptOut, playerVisible] {
        if (const std::shared_ptr<LFGameDatasource> game = event ? LFGameDatasource::forEvent(*event) : nullptr)
            game->storePlayersSettings(gameOptOut, playerVisible, {});
    });
}

} // namespace qh
