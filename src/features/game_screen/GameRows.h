#pragma once

#include "features/game_screen/LFGameListViewModel.h"
#include "game/LFGameDatasource.h"

namespace qh {

class User;

/// Whether a server-given picture address may be loaded: web addresses only, never a file of this device.
bool isWebImageAddress(const MaybeText &url);

/// The title of a themed section header.
class LFThemedHeaderViewModel : public LFGameEntityCellViewModel {
public:
    explicit LFThemedHeaderViewModel(QString text) : text(std::move(text)) {}
    const QString text;
};

/// When the game ends, in the game's own zone, or that it has ended.
class LFGameCountdownClockCellViewModel : public LFGameEntityCellViewModel {
public:
    explicit LFGameCountdownClockCellViewModel(std::shared_ptr<LFGameDatasource> gameDatasource);
    void fetchData() override;

    const QString &formattedText() const { return m_formattedText; }
    bool gameOver() const { return m_gameOver; }
    /// What a stored configuration makes of the row; public for the tests.
    void applyConfiguration(const LFEventGame &game);

private:
    std::weak_ptr<LFGameDatasource> m_gameDatasource;
    QString m_formattedText;
    bool m_gameOver = false;
};

/// Says that the attendee left the game, and where to come back.
class LFGameDisabledCellViewModel : public LFGameEntityCellViewModel {};

/// The game's rules, and the event's page that tells more.
class LFGameRuleInfoCellViewModel : public LFGameEntityCellViewModel {
public:
    void moreInfoButtonWasPressed() const;
};

/// The attendee's picture and name.
class LFGameUserProfileCellViewModel : public LFGameEntityCellViewModel {
public:
    explicit LFGameUserProfileCellViewModel(std::shared_ptr<User> user);
    /// Downloads a signed-in user's picture once.
    void fetchData() override;

    bool userLoggedIn() const;
    QString userName() const;
    const Image &avatarImage() const { return m_avatarImage; }

private:
    std::shared_ptr<User> m_user;
    Image m_avatarImage;
    bool m_needsToFetchAvatar = true;
};

/// Invites an anonymous attendee to sign in so that the points are kept.
class LFGameLoginCellViewModel : public LFGameEntityCellViewModel {
public:
    void loginButtonPressed() const;
};

/// Points, achievements, rank and categories in one row.
class LFGameStatsCellViewModel : public LFGameEntityCellViewModel {
public:
    LFGameStatsCellViewModel(LFPlayer::Ptr player, bool authenticated, LFAchievementCategory::List categories);
    /// Counts anew.
    void fetchData() override;

    QString totalPointsText() const;
    QString formattedAchievementsText() const;
    /// "-" unless the attendee is signed in and shown on the leaderboard.
    QString rankText() const;
    QString formattedCategoriesText() const;

    int totalCategoryCount = 0;
    int totalAchievementCount = 0;
    int completedCategoryCount = 0;
    int completedAchievementCount = 0;

private:
    LFPlayer::Ptr m_player;
    bool m_authenticated;
    LFAchievementCategory::List m_categories;
};

/// A category's header: its name, and whether every achievement in it is earned.
class LFCategoryHeaderViewModel : public LFGameEntityCellViewModel {
public:
    explicit LFCategoryHeaderViewModel(LFAchievementCategory::Ptr category) : backingCategory(std::move(category)) {}

    MaybeText categoryName() const { return backingCategory->name; }
    /// Also for a category without achievements.
    bool categoryComplete() const;

    const LFAchievementCategory::Ptr backingCategory;
};

/// One achievement: how far the attendee has got and what it pays.
class LFAchievementCellViewModel : public LFGameEntityCellViewModel {
public:
    explicit LFAchievementCellViewModel(LFAchievement::Ptr achievement);

    bool achievementEarned() const { return complete >= total; }
    MaybeText achievementName() const { return achievement->name; }
    QString formattedPoints() const;
    QString formattedProgress() const;

    const LFAchievement::Ptr achievement;
    const qint64 complete;
    const qint64 total;
};

/// One place of the leaderboard.
class LFRankedPlayerCellViewModel : public LFGameEntityCellViewModel {
public:
    explicit LFRankedPlayerCellViewModel(LFRankedPlayer rankedPlayer) : rankedPlayer(std::move(rankedPlayer)) {}
    /// Downloads the avatar until it has come once.
    void fetchData() override;

    /// Empty below the first place.
    virtual QString formattedRank() const;
    QString playerName() const { return rankedPlayer.playerName.value_or(QString()); }
    QString formattedScore() const;
    const Image &avatarImage() const { return m_avatarImage; }

    const LFRankedPlayer rankedPlayer;
    bool isCurrentUser = false;

private:
    Image m_avatarImage;
};

/// The attendee's own place while anonymous, with an invitation to sign in.
class LFAnonymousPlayerCellViewModel : public LFRankedPlayerCellViewModel {
public:
    explicit LFAnonymousPlayerCellViewModel(LFRankedPlayer rankedPlayer);
    QString formattedRank() const override { return {}; }
    void loginButtonPressed() const;
};

/// The attendee's own score while hidden from the leaderboard.
class LFPlayerOffLeaderboardCellViewModel : public LFRankedPlayerCellViewModel {
public:
    explicit LFPlayerOffLeaderboardCellViewModel(LFRankedPlayer rankedPlayer);
    QString formattedRank() const override { return {}; }
};

/// Stands in for the leaderboard while the game service cannot be reached.
class LFLeaderboardOfflineCellViewModel : public LFGameEntityCellViewModel {};

} // namespace qh
