/*
 * Lays out the rows of the game tabs and shows in them what their view models hold. A cell
 * arranges its views once, in its constructor, and can then be given one view model after another
 * through setViewModel, which makes it the model's delegate, starts the load and calls
 * configureView. Data that arrives later comes back through the delegate calls and updates the
 * views in place. Theme colours are applied apart from the row's data, so a change of theme needs
 * no new view model. registerGameCells ties the classes to the identifiers that the table knows
 * them by.
 */
#include "features/game_screen/GameCells.h"

#include "features/game_screen/GameRows.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/TableView.h"
#include "platform/Device.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {
namespace {

// The clock and the two checks are tinted in code with theme colours, and the offline icon gets a
// fixed tint. The star and the rules picture are shown with no tint set here.
const QString kClockPath = u"game/icon-clock.png"_s;
const QString kStarPath = u"game/icon-star.png"_s;
const QString kFilledCheckPath = u"game/icon-filled-check.png"_s;
const QString kCircledCheckPath = u"game/icon-circled-check.png"_s;
const QString kOfflinePath = u"game/icon-offline.png"_s;
const QString kRulesPath = u"game/rules.png"_s;
constexpr QColor kOwnRowColor{0xf9, 0xf9, 0xf9};

/// Rows that stand as blocks of their own draw no separator, except below the last row of their section.
void standAlone(Cell *cell) {
    cell->setHighlightColor(style::kClear);
    // QWIDGETSIZE_MAX is the largest size that Qt allows a widget, so the inset reaches past the
    // far edge of the cell and leaves no line to draw.
    cell->setSeparatorInset(QWIDGETSIZE_MAX);
}

/// The room above a notice that stands alone in its tab.
int noticeTopMargin() {
    // The cells that use this read it once, in their constructors, so a cell keeps the margin it
    // was built with. The tablet is asked for first; of the rest, the 5.5-inch phones get 125 and
    // all others 65.
    if (Device::isTablet())
        return 200;
    return Device::screenClass() == ScreenClass::Phone55Inch ? 125 : 65;
}

/// Where an achievement's name breaks: wider on the larger screens.
int achievementNameWidth() {
    // The achievement cell asks again at each configuration, not just when it is built. A screen
    // class that is not listed falls to the narrowest width, 160, which leaves room beside the
    // name for the points or the check.
    switch (Device::screenClass()) {
    case ScreenClass::Tablet:
        return 300;
    case ScreenClass::Phone55Inch:
        return 280;
    case ScreenClass::Phone47Inch:
        return 230;
    default:
        return 160;
    }
}

// The tint is worked into the returned picture, which does not follow later changes of the theme.
// Callers therefore make the picture again whenever their theming method runs.
Image themedMark(const QString &path) {
    return lf_bundleImageNamed(path).tinted(themeMarkColor(themeKey::kListSectionHeaderBase));
}

/// A button in the section-header colours, the way the game's calls to action look.
Button *themedButton(const LFLocalizationAndAccessibility &text) {
    // The button is made without a parent, so the caller has to place it in a view or nothing will
    // delete it.
    auto *button = new Button;
    lf_applyLocalizationAndAccessibility(button, text);
    button->setFont(style::mediumFont(16));
    button->setCornerRadius(5);
    button->setFixedHeight(style::kTouchTarget);
    // Setting the colours once would leave the button in the old ones after a change of theme, so
    // they are set in a callback. Background and title come from the matching pair of
    // section-header keys, which keeps the text readable on its band.
    followTheme(button, [button] {
        button->setBackgroundColor(themeColor(themeKey::kListSectionHeaderBase, style::kTint), ControlState::Normal);
        button->setTitleColor(themeColor(themeKey::kListSectionHeaderText, Qt::white));
    });
    return button;
}

Label *centredLabel(const QString &text, const QFont &font, const QColor &color) {
    auto *label = new Label(text, font, color, 0);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Two views share the row and one of them shows at a time: the clock with the end time while the
// game runs, and the message once it is over.
class LFGameCountdownCell : public LFGameCell {
public:
    LFGameCountdownCell() {
        standAlone(this);
        m_clockImage->setFixedSize(18, 18);
        lf_applyLocalizationAndAccessibility(m_gameOfflineMessageLabel,
                                             LFLocalizationAndAccessibilityManager::GameEndedMessage());
        m_gameOfflineMessageLabel->setAlignment(Qt::AlignCenter);
        m_gameOfflineMessageLabel->hide();
        // The stretches at both ends keep the clock and the text together in the middle, however
        // long the text is.
        row({stretch(), centered(m_clockImage), m_timeLabel, stretch()}).spacing(8).into(m_onlineUIContainerView);
        column({m_onlineUIContainerView, m_gameOfflineMessageLabel}).margins(style::kMargin, 12).into(this);
    }

    // The row that reports is not looked at. configureView reads the cell's own row, which has
    // taken in the new configuration before it makes this call.
    void didFetchData(LFGameEntityCellViewModel &) override { configureView(); }

protected:
    /// Also when the cell is reused: until its own row's configuration arrives, it shows what that row has so far.
    void configureView() override {
        // There is no early return here, unlike in the profile or stats cell. A missing row gives
        // a gameOver of false and an empty text, which clears the time that a previous row left
        // behind.
        const auto countdown = rowModel<LFGameCountdownClockCellViewModel>();
        const bool gameOver = countdown && countdown->gameOver();
        m_onlineUIContainerView->setHidden(gameOver);
        m_gameOfflineMessageLabel->setVisible(gameOver);
        m_timeLabel->setText(countdown ? countdown->formattedText() : QString());
    }

    void themeView() override {
        setBackgroundColor(themeColor(themeKey::kNavBarBackground, style::kTint));
        const QColor text = themeColor(themeKey::kNavBarText, Qt::white);
        m_timeLabel->setTextColor(text);
        m_gameOfflineMessageLabel->setTextColor(text);
        m_clockImage->setImage(lf_bundleImageNamed(kClockPath).tinted(text));
    }

private:
    View *m_onlineUIContainerView = new View;
    ImageView *m_clockImage = new ImageView;
    Label *m_timeLabel = new Label({}, style::mediumFont(15));
    Label *m_gameOfflineMessageLabel = new Label({}, style::mediumFont(15));
};

// The message is fixed when the cell is built and nothing is read from the row, so configureView
// stays the empty one of the base.
class LFGameDisabledCell : public LFGameCell {
public:
    LFGameDisabledCell() {
        standAlone(this);
        auto *message = centredLabel({}, style::font(17), style::kSecondaryText);
        lf_applyLocalizationAndAccessibility(message, LFLocalizationAndAccessibilityManager::GameDisabledMessage());
        column({message}).margins({2 * style::kMargin, noticeTopMargin(), 2 * style::kMargin, 40}).into(this);
    }
};

// Like the disabled notice, this one takes nothing from its row. Both use noticeTopMargin, so they
// start equally far down.
class LFLeaderboardOfflineCell : public LFGameCell {
public:
    LFLeaderboardOfflineCell() {
        standAlone(this);
        auto *icon = new ImageView(lf_bundleImageNamed(kOfflinePath));
        icon->setTintColor(style::kPlaceholder);
        auto *message = centredLabel(QuillhavenStrings::LeaderboardOffline(), style::font(17), style::kSecondaryText);
        column({centered(icon), message})
            .spacing(style::kMargin)
            .margins({2 * style::kMargin, noticeTopMargin(), 2 * style::kMargin, 40})
            .into(this);
    }
};

class LFGameRuleInfoCell : public LFGameCell {
public:
    LFGameRuleInfoCell() {
        standAlone(this);
        auto *message = new Label({}, style::font(16), style::kText, 0);
        message->setLineSpacing(4);
        lf_applyLocalizationAndAccessibility(message, LFLocalizationAndAccessibilityManager::GameRulesMessage());
        auto *rulesImage = new ImageView(lf_bundleImageNamed(kRulesPath));
        rulesImage->setObjectName(u"rulesImage"_s);
        m_learnMore->setMinimumWidth(200);
        column({centered(rulesImage), message, centered(m_learnMore)}).spacing(24).margins({24, 28, 24, 32}).into(this);
    }

protected:
    void configureView() override {
        // The connection lasts until the cell is reused; without that limit, one tap would also
        // call the rows that the cell showed before. The lambda holds a shared pointer, so the row
        // lives for as long as the connection can call it.
        if (const auto rules = rowModel<LFGameRuleInfoCellViewModel>())
            m_learnMore->tapped.connect(untilReuse(), [rules] { rules->moreInfoButtonWasPressed(); });
    }

private:
    // Default initialisers run before the constructor's body, so the button exists by the time the
    // body lays it out.
    Button *m_learnMore = themedButton(LFLocalizationAndAccessibilityManager::GameRulesLearnMore());
};

// The picture comes in two ways: configureView takes what the row holds, which is the default
// picture at first, and didFetchAvatar takes the downloaded one when it arrives.
class LFGameUserProfileCell : public LFGameCell {
public:
    LFGameUserProfileCell() {
        standAlone(this);
        m_avatar->setFixedSize(88, 88);
        m_nameLabel->setAlignment(Qt::AlignCenter);
        // A name line of 22 points, 8 below the picture; without a signed-in user neither takes room.
        m_nameLabel->setFixedHeight(22);
        column({centered(m_avatar), m_nameLabel})
            .spacing(8)
            .margins({style::kMargin, 24, style::kMargin, 8})
            .into(this);
    }

    void didFetchAvatar(LFGameEntityCellViewModel &, const Image &avatarImage) override {
        // The profile row also reports a download that brought nothing, with a null image. The
        // picture already on show then stays.
        if (!avatarImage.isNull())
            m_avatar->setImage(avatarImage);
    }

protected:
    void configureView() override {
        const auto profile = rowModel<LFGameUserProfileCellViewModel>();
        if (!profile)
            return;
        m_avatar->setImage(profile->avatarImage());
        m_nameLabel->setText(profile->userName());
        m_nameLabel->setHidden(!profile->userLoggedIn());
    }

private:
    ImageView *m_avatar = new ImageView;
    Label *m_nameLabel = new Label({}, style::boldFont(18));
};

class LFGameLoginCell : public LFGameCell {
public:
    LFGameLoginCell() {
        standAlone(this);
        // The button grows with the row, but only up to the readable width, so it does not stretch
        // right across a tablet.
        m_button->setMaximumWidth(style::kReadableWidth);
        row({grow(m_button)}).margins({24, 4, 24, 20}).into(this);
    }

protected:
    void configureView() override {
        // Bound until reuse, as the rules button is, so that a reused cell starts the login once
        // for a tap.
        if (const auto login = rowModel<LFGameLoginCellViewModel>())
            m_button->tapped.connect(untilReuse(), [login] { login->loginButtonPressed(); });
    }

private:
    Button *m_button = themedButton(LFLocalizationAndAccessibilityManager::GameLoginToSaveProgressMessage());
};

/// One figure of the stats row over its title, with a mark beside the figure where it counts something done.
class StatView : public View {
public:
    StatView(const LFLocalizationAndAccessibility &title, std::optional<QString> markPath)
        : m_markPath(std::move(markPath)) {
        auto *titleLabel = centredLabel({}, style::font(13), style::kSecondaryText);
        lf_applyLocalizationAndAccessibility(titleLabel, title);
        m_mark->setFixedSize(16, 16);
        // Whether there is a mark is settled here for good: the rank is built without a path, so
        // its mark stays hidden and theme() passes it over.
        m_mark->setHidden(!m_markPath);
        const Stack figure = row({stretch(), centered(m_mark), m_figure, stretch()}).spacing(5);
        column({figure, titleLabel}).spacing(2).into(this);
    }

    void setFigure(const QString &text) { m_figure->setText(text); }
    // The view does not follow the theme by itself. The cell that holds it has to call this from
    // its themeView, and until the first call the mark has no picture.
    void theme() {
        if (m_markPath)
            m_mark->setImage(themedMark(*m_markPath));
    }

private:
    std::optional<QString> m_markPath;
    Label *m_figure = new Label({}, style::boldFont(20));
    ImageView *m_mark = new ImageView;
};

class LFGameStatsCell : public LFGameCell {
public:
    LFGameStatsCell() {
        standAlone(this);
        m_starImage->setFixedSize(28, 28);
        const Stack points = row({stretch(), centered(m_starImage), m_totalPointsLabel, stretch()}).spacing(6);
        const Stack figures = row({grow(m_achievementsView), View::separator(Qt::Vertical), grow(m_rankView),
                                   View::separator(Qt::Vertical), grow(m_categoriesView)});
        column({points, figures}).spacing(18).margins({style::kMargin, 8, style::kMargin, 20}).into(this);
    }

protected:
    void configureView() override {
        // The row counts its figures inside fetchData, which setViewModel runs before
        // configureView. The texts are therefore complete when they are read here, and no delegate
        // call is waited for.
        const auto stats = rowModel<LFGameStatsCellViewModel>();
        if (!stats)
            return;
        m_totalPointsLabel->setText(stats->totalPointsText());
        m_achievementsView->setFigure(stats->formattedAchievementsText());
        m_rankView->setFigure(stats->rankText());
        m_categoriesView->setFigure(stats->formattedCategoriesText());
    }
    void themeView() override {
        // The rank is left out because it has no mark to tint.
        m_achievementsView->theme();
        m_categoriesView->theme();
    }

private:
    Label *m_totalPointsLabel = new Label({}, style::boldFont(34));
    ImageView *m_starImage = new ImageView(lf_bundleImageNamed(kStarPath));
    StatView *m_achievementsView =
        new StatView(LFLocalizationAndAccessibilityManager::GameAchievementsTitle(), kCircledCheckPath);
    StatView *m_rankView = new StatView(LFLocalizationAndAccessibilityManager::GameRankTitle(), std::nullopt);
    StatView *m_categoriesView =
        new StatView(LFLocalizationAndAccessibilityManager::GameCategoriesTitle(), kFilledCheckPath);
};

class LFAchievementCell : public LFGameCell {
public:
    LFAchievementCell() {
        setHighlightColor(style::kClear);
        m_starImage->setFixedSize(16, 16);
        m_completedCheckmarkImage->setFixedSize(22, 22);
        row({centered(m_starImage), m_pointsLabel}).spacing(3).into(m_pointsView);
        const Stack texts = column({m_nameLabel, m_timesProgressLabel}).spacing(2);
        row({grow(texts), centered(m_pointsView), centered(m_completedCheckmarkImage)})
            .spacing(12)
            .margins(style::kMargin, 12)
            .into(this);
    }

protected:
    void configureView() override {
        const auto achievement = rowModel<LFAchievementCellViewModel>();
        if (!achievement)
            return;
        // This one flag settles the look of the row: an earned achievement gets the paler name and
        // the check, an open one the darker name with the star and the points. Both sides are set
        // each time, because a reused cell still carries the choice made for its previous row.
        const bool earned = achievement->achievementEarned();
        m_nameLabel->setMaximumWidth(achievementNameWidth());
        m_nameLabel->setText(achievement->achievementName().value_or(QString()));
        m_nameLabel->setTextColor(earned ? lf_mediumGrayColor() : lf_darkGrayColor());
        m_timesProgressLabel->setText(achievement->formattedProgress());
        m_pointsLabel->setText(achievement->formattedPoints());
        m_pointsView->setHidden(earned);
        m_completedCheckmarkImage->setHidden(!earned);
    }
    void themeView() override { m_completedCheckmarkImage->setImage(themedMark(kCircledCheckPath)); }

private:
    Label *m_nameLabel = new Label({}, style::font(16), lf_darkGrayColor(), 0);
    Label *m_timesProgressLabel = new Label({}, style::font(13), style::kSecondaryText);
    View *m_pointsView = new View;
    ImageView *m_starImage = new ImageView(lf_bundleImageNamed(kStarPath));
    Label *m_pointsLabel = new Label({}, style::mediumFont(15), lf_darkGrayColor());
    ImageView *m_completedCheckmarkImage = new ImageView;
};

/// A place of the leaderboard; the rows for the attendee's own standing replace its middle.
class LFRankedPlayerCell : public LFGameCell {
public:
    // The plain row uses the name label itself as its middle. This constructor takes no arguments,
    // so the table can make the cell from its class alone.
    LFRankedPlayerCell() : LFRankedPlayerCell([](Label *name) -> QWidget * { return name; }) {}

    void didFetchAvatar(LFGameEntityCellViewModel &, const Image &avatarImage) override {
        // configureView has already put a picture in place, so a null image changes nothing.
        if (!avatarImage.isNull())
            m_avatar->setImage(avatarImage);
    }

protected:
    using Middle = std::function<QWidget *(Label *name)>;

    /// Builds the row's middle from the name label, once the members are built; a middle without it hides it.
    explicit LFRankedPlayerCell(const Middle &middle) {
        setHighlightColor(style::kClear);
        m_rankLabel->setFixedWidth(40);
        m_rankLabel->setAlignment(Qt::AlignCenter);
        m_avatar->setFixedSize(45, 45);
        // The star marks the score as points, as on the achievements.
        m_starImageView->setObjectName(u"starImageView"_s);
        m_starImageView->setFixedSize(16, 16);
        // The 40 is the width of the rank column and the 10 is the spacing of the row below, so a
        // change to either belongs here too.
        setSeparatorInset(style::kMargin + 40 + 10);
        auto *points = new View;
        row({centered(m_starImageView), m_scoreLabel}).spacing(3).into(points);
        // The middle is built while the row is being put together. It may return the name label,
        // wrap it in a view of its own or leave it out, but it has to return a widget that can be
        // placed.
        row({m_rankLabel, centered(m_avatar), grow(middle(m_nameLabel)), points})
            .spacing(10)
            .margins({style::kMargin - 8, 10, style::kMargin, 10})
            .into(this);
        // configureView writes to the name label whatever the middle is. If the middle left it
        // out, as the anonymous player's does, the label would have no parent to delete it, so the
        // cell adopts it and hides it. The test has to follow the layout, which is what brings a
        // used label into the cell.
        if (!isAncestorOf(m_nameLabel)) {
            m_nameLabel->setParent(this);
            m_nameLabel->hide();
        }
    }

    void configureView() override {
        // The cast also accepts rows derived from the ranked one, so the anonymous player and the
        // player off the leaderboard get their rank, score and picture from here as well.
        const auto ranked = rowModel<LFRankedPlayerCellViewModel>();
        if (!ranked)
            return;
        // Both cases set a colour, since a reused cell may have shown the user's own row before.
        setBackgroundColor(ranked->isCurrentUser ? kOwnRowColor : style::kBackground);
        m_rankLabel->setText(ranked->formattedRank());
        m_nameLabel->setText(ranked->playerName());
        m_scoreLabel->setText(ranked->formattedScore());
        // A null picture means that no download has come in for this row, so the default one is
        // cut to the 45 by 45 of the view. didFetchAvatar replaces it if a picture arrives later.
        m_avatar->setImage(ranked->avatarImage().isNull()
                               ? KVQAvatarImageFactory::circularAvatarImageWithImage(lf_defaultAvatarImage(), {45, 45})
                               : ranked->avatarImage());
    }

    Label *m_nameLabel = new Label({}, style::mediumFont(16), style::kText);

private:
    Label *m_rankLabel = new Label({}, style::boldFont(17), lf_darkGrayColor());
    ImageView *m_avatar = new ImageView;
    ImageView *m_starImageView = new ImageView(lf_bundleImageNamed(kStarPath));
    Label *m_scoreLabel = new Label({}, style::boldFont(17), lf_darkGrayColor());
};

// The user's own row with a login button where the name would be.
class LFAnonymousPlayerCell : public LFRankedPlayerCell {
public:
    LFAnonymousPlayerCell()
        : LFAnonymousPlayerCell(
              themedButton(LFLocalizationAndAccessibilityManager::GameLoginJoinLeaderboardMessage())) {}

protected:
    void configureView() override {
        // The base fills in the rank, score and picture; the name it sets goes to the hidden
        // label.
        LFRankedPlayerCell::configureView();
        if (const auto anonymous = rowModel<LFAnonymousPlayerCellViewModel>())
            m_login->tapped.connect(untilReuse(), [anonymous] { anonymous->loginButtonPressed(); });
    }

private:
    // The button is made before the base, which lays it out, and kept only once the base is built.
    explicit LFAnonymousPlayerCell(Button *login)
        : LFRankedPlayerCell([login](Label *) { return middleWith(login); }), m_login(login) {}

    // Static because it runs while the base is still being built, when the members of this class
    // do not exist yet. That is why the button comes in as an argument and not through m_login.
    static QWidget *middleWith(Button *login) {
        // The whole invitation fits beside the picture and the starred score on a phone.
        login->setFont(style::mediumFont(13));
        login->setContentsMargins(6, 0, 6, 0);
        auto *middle = new View;
        auto *yourScore = new Label({}, style::font(13), style::kSecondaryText);
        lf_applyLocalizationAndAccessibility(yourScore,
                                             LFLocalizationAndAccessibilityManager::GameLeaderboardYourScore());
        column({aligned(login, Qt::AlignLeft), yourScore}).spacing(4).into(middle);
        return middle;
    }

    // Kept only to connect the tap; the middle view that holds the button owns it.
    Button *m_login;
};

// The name stays on show here with the score's caption below it, so the base finds the label
// inside the cell and does not hide it.
class LFPlayerOffLeaderboardCell : public LFRankedPlayerCell {
public:
    LFPlayerOffLeaderboardCell() : LFRankedPlayerCell(&middleWith) {}

private:
    static QWidget *middleWith(Label *name) {
        auto *middle = new View;
        auto *yourScore = new Label({}, style::font(13), style::kSecondaryText);
        lf_applyLocalizationAndAccessibility(yourScore,
                                             LFLocalizationAndAccessibilityManager::GameLeaderboardYourScore());
        column({name, yourScore}).into(middle);
        return middle;
    }
};

} // namespace

LFGameCell::LFGameCell() {
    setBackgroundColor(style::kBackground);
    // A call made while this constructor runs reaches the base's empty themeView, as the derived
    // part is not built yet. A new cell gets its own colours from layoutSubviews, which calls
    // themeView again.
    followTheme(this, [this] { themeView(); });
}

void LFGameCell::setViewModel(LFGameEntityCellViewModel::Ptr viewModel) {
    m_viewModel = std::move(viewModel);
    if (m_viewModel) {
        // The delegate is set before the load starts, so a row that answers at once still reaches
        // the cell.
        m_viewModel->setDelegate(this);
        m_viewModel->fetchData();
    }
    // Runs last, to show whatever the row has by now, and also for a null view model. rowModel
    // then gives null, which each override has to allow for.
    configureView();
}

// The identifier decides which class shows a row. Under the wrong one, the cast in rowModel can
// give null, and the cell then skips its row's data without any error.
void registerGameCells(TableView &table) {
    table.registerCell<LFGameCountdownCell>(gameCell::kCountdown);
    table.registerCell<LFGameDisabledCell>(gameCell::kDisabled);
    table.registerCell<LFGameRuleInfoCell>(gameCell::kRuleInfo);
    table.registerCell<LFGameUserProfileCell>(gameCell::kUserProfile);
    table.registerCell<LFGameLoginCell>(gameCell::kLogin);
    table.registerCell<LFGameStatsCell>(gameCell::kStats);
    table.registerCell<LFAchievementCell>(gameCell::kAchievement);
    table.registerCell<LFRankedPlayerCell>(gameCell::kRankedPlayer);
    table.registerCell<LFAnonymousPlayerCell>(gameCell::kAnonymousPlayer);
    table.registerCell<LFPlayerOffLeaderboardCell>(gameCell::kPlayerOffLeaderboard);
    table.registerCell<LFLeaderboardOfflineCell>(gameCell::kOffline);
}

} // namespace qh
