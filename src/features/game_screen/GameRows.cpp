/*
 * Holds the data behind the game rows: it loads what they need and turns it into the texts and
 * pictures that the cells show. Most of it is ready at once or counted in fetchData, while the
 * game's configuration and the avatars come through callbacks. Those callbacks hold the row
 * weakly, store the result in it first and tell its delegate afterwards, so a cell that reads the
 * row again finds the new value.
 */
#include "features/game_screen/GameRows.h"

#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/DetailUrl.h"
#include "model/users/User.h"
#include "navigation/routes/Routes.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Format.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>

namespace qh {
namespace {

// The leaderboard size equals that of the picture view in its cell; the profile picture is made
// larger than the 88 by 88 it is shown at.
constexpr QSizeF kProfileAvatarSize{150, 150};
constexpr QSizeF kLeaderboardAvatarSize{45, 45};

QString decimal(qint64 number) {
    // Follows the default locale, digit grouping included: 12500 reads 12,500 in US English.
    return QLocale().toString(number);
}

/// Loads a round picture and hands it to the row on the main thread, while the row lives. With `tellWithoutImage`
/// the row's cell also hears of a download that brought none.
template <class Row>
void fetchAvatar(Row &row, const MaybeText &url, QSizeF size, std::function<void(Row &, const Image &)> store,
                 bool tellWithoutImage = false) {
    // Nothing is downloaded for such an address, and the delegate is not told, even with
    // tellWithoutImage.
    if (!isWebImageAddress(url))
        return;
    // The row must already be owned by a shared pointer, or shared_from_this throws; so this
    // cannot be called from a row's constructor.
    KVQAvatarImageFactory::circularAvatarImageWithURL(
        url, {}, size,
        [weakRow = std::weak_ptr(std::static_pointer_cast<Row>(row.shared_from_this())), store,
         tellWithoutImage](const Image &image) {
            if (image.isNull() && !tellWithoutImage)
                return;
            LFPerformOnMainThread([weakRow, store, image] {
                // Locked only here, on the main thread, so a row that went away during the
                // download is simply skipped.
                const auto row = weakRow.lock();
                if (!row)
                    return;
                if (!image.isNull())
                    store(*row, image);
                if (LFGameEntityCellViewModelDelegate *cell = row->delegate())
                    cell->didFetchAvatar(*row, image);
            });
        });
}

} // namespace

bool isWebImageAddress(const MaybeText &url) {
    if (!lf_hasText(url))
        return false;
    const QUrl parsed(*url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // A relative address such as avatars/1.png has neither scheme nor host and is refused.
    return parsed.isValid() && (scheme == u"https" || scheme == u"http") && !parsed.host().isEmpty();
}

LFGameCountdownClockCellViewModel::LFGameCountdownClockCellViewModel(std::shared_ptr<LFGameDatasource> gameDatasource)
    : m_gameDatasource(std::move(gameDatasource)) {}

void LFGameCountdownClockCellViewModel::fetchData() {
    const auto game = m_gameDatasource.lock();
    if (!game)
        return;
    game->localGameConfiguration([weakSelf = weak_from_this()](const LFEventGame::Ptr &configuration) {
        const auto self = std::static_pointer_cast<LFGameCountdownClockCellViewModel>(weakSelf.lock());
        if (!self)
            return;
        // Without a configuration the row keeps its earlier values, but the cell is told all the
        // same.
        if (configuration)
            self->applyConfiguration(*configuration);
        if (LFGameEntityCellViewModelDelegate *cell = self->delegate())
            cell->didFetchData(*self);
    });
}

void LFGameCountdownClockCellViewModel::applyConfiguration(const LFEventGame &game) {
    // The pattern follows the locale of the first countdown, as the rows of one run should read alike.
    static const DateFormatter endFormatter = DateFormatter::fromTemplate(u"EEEMMMdjjmm");
    // Shared as the pattern is: a zone that the platform does not know leaves the last one that it knew.
    static std::optional<QTimeZone> endZone;
    m_formattedText.clear();
    // At the very moment of the end the game still runs; it is over only after it. A game without
    // an end is never over and has an empty text.
    m_gameOver = game.endsAt && Clock::now() > *game.endsAt;
    if (m_gameOver || !game.endsAt)
        return;
    if (const QTimeZone zone(game.timeZone.value_or(QString()).toUtf8()); zone.isValid())
        endZone = zone;
    // If one game names Europe/Rome and the next a zone that is not known, both are shown in Rome
    // time. The device's zone is used only until a first zone has been recognised.
    const DateFormatter formatter = endFormatter.inTimeZone(endZone.value_or(Clock::deviceZone()));
    m_formattedText = formatText(QuillhavenStrings::GameEndTime(), formatter.stringFromDate(*game.endsAt));
}

void LFGameRuleInfoCellViewModel::moreInfoButtonWasPressed() const {
    KVQOpenUrl(KVQDetailUrl(u"pages"_s, u"game-rules"_s));
}

LFGameUserProfileCellViewModel::LFGameUserProfileCellViewModel(std::shared_ptr<User> user)
    : m_user(std::move(user)),
      m_avatarImage(KVQAvatarImageFactory::circularAvatarImageWithImage(lf_defaultAvatarImage(), kProfileAvatarSize)) {}

void LFGameUserProfileCellViewModel::fetchData() {
    if (!m_needsToFetchAvatar)
        return;
    // Without a signed-in user or an address the block is skipped and the row counts as done.
    // userLoggedIn also covers a null user, so m_user can be used here.
    if (const MaybeText url = userLoggedIn() ? m_user->avatarUrl() : std::nullopt) {
        // An address that is no picture's is tried again at the next call, as the profile may have been mended.
        if (!isWebImageAddress(url))
            return;
        fetchAvatar<LFGameUserProfileCellViewModel>(
            *this, url, kProfileAvatarSize,
            [](LFGameUserProfileCellViewModel &row, const Image &image) { row.m_avatarImage = image; }, true);
    }
    // One download a row, whatever it brings: the tab makes new rows at its next rebuild.
    m_needsToFetchAvatar = false;
}

bool LFGameUserProfileCellViewModel::userLoggedIn() const {
    return m_user && m_user->isAuthenticated();
}

QString LFGameUserProfileCellViewModel::userName() const {
    return userLoggedIn() ? m_user->formattedDisplayName() : QString();
}

void LFGameLoginCellViewModel::loginButtonPressed() const {
    KVQUserHttpClient::authenticateToLanternField();
}

LFGameStatsCellViewModel::LFGameStatsCellViewModel(LFPlayer::Ptr player, bool authenticated,
                                                   LFAchievementCategory::List categories)
    : m_player(std::move(player)), m_authenticated(authenticated), m_categories(std::move(categories)) {}

void LFGameStatsCellViewModel::fetchData() {
    // Reset first, so that a repeated call does not add to the old counts.
    completedAchievementCount = totalAchievementCount = completedCategoryCount = 0;
    totalCategoryCount = int(m_categories.size());
    for (const LFAchievementCategory::Ptr &category : m_categories) {
        // Such a category still counts in the total. With one category at 2 of 3, one at 2 of 2
        // and one without a list, the texts read 4/5 and 1/3.
        if (!category->achievements)
            continue;
        const int count = int(category->achievements->size());
        const int completed = int(std::ranges::count_if(*category->achievements, &LFAchievement::complete));
        totalAchievementCount += count;
        completedAchievementCount += completed;
        // An empty list also passes, as 0 equals 0.
        if (completed == count)
            ++completedCategoryCount;
    }
}

QString LFGameStatsCellViewModel::totalPointsText() const {
    return decimal(m_player->score.value_or(0));
}

QString LFGameStatsCellViewModel::formattedAchievementsText() const {
    return decimal(completedAchievementCount) + u'/' + decimal(totalAchievementCount);
}

QString LFGameStatsCellViewModel::rankText() const {
    // A player whose listing is not known is listed, as the leaderboard takes it too.
    return m_authenticated && m_player->visible.value_or(true) ? decimal(m_player->rank.value_or(0)) : u"-"_s;
}

QString LFGameStatsCellViewModel::formattedCategoriesText() const {
    return decimal(completedCategoryCount) + u'/' + decimal(totalCategoryCount);
}

bool LFCategoryHeaderViewModel::categoryComplete() const {
    // A category with no list counts as complete, and so does an empty list, since all_of is true
    // for an empty range.
    return !backingCategory->achievements ||
           std::ranges::all_of(*backingCategory->achievements, &LFAchievement::complete);
}

LFAchievementCellViewModel::LFAchievementCellViewModel(LFAchievement::Ptr achievement)
    : achievement(std::move(achievement)),
      complete(this->achievement->progress ? this->achievement->progress->completed.value_or(0) : 0),
      total(this->achievement->ruleAction ? this->achievement->ruleAction->times.value_or(0) : 0) {}

QString LFAchievementCellViewModel::formattedPoints() const {
    return u"+"_s + QString::number(achievement->points.value_or(0));
}

QString LFAchievementCellViewModel::formattedProgress() const {
    // With 2 done of 5 this gives 2/5; without progress and rule it gives 0/0.
    return QString::number(complete) + u'/' + QString::number(total);
}

void LFRankedPlayerCellViewModel::fetchData() {
    // A download that failed leaves the picture null, so the next call tries again, unlike in the
    // profile row.
    if (!m_avatarImage.isNull())
        return;
    fetchAvatar<LFRankedPlayerCellViewModel>(
        *this, rankedPlayer.avatarUrl, kLeaderboardAvatarSize,
        [](LFRankedPlayerCellViewModel &row, const Image &image) { row.m_avatarImage = image; });
}

QString LFRankedPlayerCellViewModel::formattedRank() const {
    // Ranks start at 1; a 0 means no place and leaves the column blank.
    return rankedPlayer.rank < 1 ? QString() : decimal(rankedPlayer.rank);
}

QString LFRankedPlayerCellViewModel::formattedScore() const {
    return decimal(rankedPlayer.score);
}

LFAnonymousPlayerCellViewModel::LFAnonymousPlayerCellViewModel(LFRankedPlayer rankedPlayer)
    : LFRankedPlayerCellViewModel(std::move(rankedPlayer)) {
    // Set whatever the player data says, so the cell gives the row the user's own background.
    isCurrentUser = true;
}

void LFAnonymousPlayerCellViewModel::loginButtonPressed() const {
    KVQUserHttpClient::authenticateToLanternField();
}

LFPlayerOffLeaderboardCellViewModel::LFPlayerOffLeaderboardCellViewModel(LFRankedPlayer rankedPlayer)
    : LFRankedPlayerCellViewModel(std::move(rankedPlayer)) {
    isCurrentUser = true;
}

} // namespace qh
