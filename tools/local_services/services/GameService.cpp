/*
 * Serves a game per event in which players earn points for actions they report. An event uses the
 * built-in sample game until a control request replaces its settings. Players, anonymous or tied
 * to an account, live in the shared state under the event's oid, and a token must match a player
 * before its actions or settings can be read or changed. Only actions are stored: progress, score
 * and rank are worked out from them and the current settings on each request. A device registers a
 * player first, posts actions under it, and may later merge it into an account.
 */
#include "services/GameService.h"

#include "sample/Assets.h"
#include "sample/Attendees.h"

namespace qh::services {
namespace {

// One row yields both an achievement and the rule that completes it: the action named by trigger
// must be recorded the given number of times. The category has to equal a uid in kCategories, as
// nothing checks the link.
struct SampleAchievement {
    const char *uid;
    const char *category;
    const char *name;
    const char *title;
    const char *text;
    int points;
    const char *trigger;
    int times;
};

// Four categories over the sixteen things an attendee can do.
const SampleAchievement kAchievements[] = {
    {"program-scout", "planner", "Open the schedule", "Programme scout",
     "You opened the schedule. Three days of talks are yours to plan.", 10, "VIEW_SCHEDULE", 1},
    {"first-pick", "planner", "Add a session to your schedule", "First pick", "Your first session is on your schedule.",
     20, "ADD_SESSION", 1},
    {"agenda-builder", "planner", "Add five sessions", "Agenda builder", "Five sessions planned. Your days take shape.",
     50, "ADD_SESSION", 5},
    {"curious-mind", "planner", "Read about five sessions", "Curious mind",
     "You read up on five sessions before choosing.", 30, "VIEW_SESSION_DETAIL", 5},
    {"guide-regular", "planner", "Open the guide three times", "Regular", "Back in the guide for the third time.", 15,
     "VIEW_EVENT_GUIDE", 3},
    {"people-watcher", "networker", "Browse the attendees", "People watcher", "You looked through who is here.", 10,
     "VIEW_ATTENDEE_LIST", 1},
    {"handshake", "networker", "Visit three attendee profiles", "Handshake",
     "Three attendees looked up. Time to say hello.", 25, "VIEW_ATTENDEE_PROFILE", 3},
    {"ice-breaker", "networker", "Send a message", "Ice breaker", "Your first message is on its way.", 30,
     "SEND_MESSAGE", 1},
    {"speaker-fan", "networker", "Read about three speakers", "Speaker fan", "You know who is on stage.", 25,
     "VIEW_SPEAKER_DETAIL", 3},
    {"self-portrait", "networker", "Look at your own profile", "Self-portrait", "This is how others see you.", 15,
     "VIEW_YOUR_PROFILE", 1},
    {"sponsor-visit", "explorer", "Visit two sponsors", "Booth hopper", "Two sponsors visited. Collect those stickers.",
     20, "VIEW_SPONSOR_DETAIL", 2},
    {"org-detail", "explorer", "Look up two organisations", "Who's who", "Two organisations looked up.", 15,
     "VIEW_ORG_DETAIL", 2},
    {"banner-tap", "explorer", "Tap a sponsor's banner", "Noticed", "You followed a sponsor's banner.", 10,
     "TAP_BANNER", 1},
    {"feed-reader", "explorer", "Open the activity feed", "Tuned in", "You caught up with the feed.", 10,
     "VIEW_ACTIVITY_FEED", 1},
    {"welcome-aboard", "explorer", "Sign in", "Welcome aboard", "Signed in: your points now travel with you.", 50,
     "SIGNUP_LOGIN", 1},
    {"first-share", "storyteller", "Share something", "Word of mouth", "You shared the event with your network.", 20,
     "SOCIAL_SHARE", 1},
    {"megaphone", "storyteller", "Share three times", "Megaphone", "Three shares. People are listening.", 40,
     "SOCIAL_SHARE", 3},
    {"snapshot", "storyteller", "Post a photo to the feed", "Snapshot", "Your first photo is in the feed.", 30,
     "ACTIVITY_FEED_POST_PHOTO", 1},
    {"photo-album", "storyteller", "Post five photos", "Photo album", "Five photos posted. What a record.", 60,
     "ACTIVITY_FEED_POST_PHOTO", 5},
    {"feed-regular", "storyteller", "Open the feed five times", "Feed regular", "Five visits to the feed.", 25,
     "VIEW_ACTIVITY_FEED", 5},
};

// The order here is the order sent, since positions are numbered from 1 as the list is walked.
const std::pair<const char *, const char *> kCategories[] = {
    {"planner", "Planner"}, {"networker", "Networker"}, {"explorer", "Explorer"}, {"storyteller", "Storyteller"}};

// Builds the settings afresh from the tables, in the same shape that a replacement must have for
// progress() and score() to read it: "rule_actions" point to "achievements" by uid.
Json sampleGame(const Event &event) {
    Json categories = Json::array(), achievements = Json::array(), rules = Json::array();
    int position = 0;
    for (const auto &[uid, name] : kCategories)
        categories.push_back({{"uid", uid}, {"name", name}, {"position", ++position}});
    // Achievements are numbered in one run across all categories, not from 1 within each.
    position = 0;
    for (const SampleAchievement &achievement : kAchievements) {
        achievements.push_back({{"uid", achievement.uid},
                                {"category_uid", achievement.category},
                                {"name", achievement.name},
                                {"completion_title", achievement.title},
                                {"completion_text", achievement.text},
                                {"points", achievement.points},
                                {"position", ++position}});
        rules.push_back({{"achievement_uid", achievement.uid},
                         {"trigger_name", achievement.trigger},
                         {"times", achievement.times}});
    }
    // The end is 17:00 in UTC, so the literal Z in the pattern holds; the profile's time zone is
    // sent beside it and does not shift it.
    const QDateTime end(event.profile().lastDay(), QTime(17, 0), Qt::UTC);
    return {{"event_oid", event.oid()},
            {"enabled", true},
            {"ends_at", end.toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString()},
            {"time_zone", event.profile().timeZone},
            {"categories", categories},
            {"achievements", achievements},
            {"rule_actions", rules}};
}

/// Made-up attendees of the sample event who play too, by directory number, with what they have done. Three have no
/// portrait.
const std::pair<int, std::vector<std::pair<const char *, int>>> kSamplePlayers[] = {
    {3,
     {{"VIEW_SCHEDULE", 1},
      {"ADD_SESSION", 5},
      {"VIEW_SESSION_DETAIL", 5},
      {"SIGNUP_LOGIN", 1},
      {"SOCIAL_SHARE", 3},
      {"ACTIVITY_FEED_POST_PHOTO", 1}}},
    {7,
     {{"VIEW_SCHEDULE", 1},
      {"ADD_SESSION", 5},
      {"SIGNUP_LOGIN", 1},
      {"VIEW_ATTENDEE_PROFILE", 3},
      {"SEND_MESSAGE", 1}}},
    {12,
     {{"VIEW_SCHEDULE", 1},
      {"ADD_SESSION", 1},
      {"SIGNUP_LOGIN", 1},
      {"VIEW_ACTIVITY_FEED", 5},
      {"VIEW_SPEAKER_DETAIL", 3}}},
    {18,
     {{"VIEW_SCHEDULE", 1},
      {"SIGNUP_LOGIN", 1},
      {"VIEW_ATTENDEE_LIST", 1},
      {"VIEW_SPONSOR_DETAIL", 2},
      {"VIEW_ORG_DETAIL", 2}}},
    {23, {{"VIEW_SCHEDULE", 1}, {"ADD_SESSION", 1}, {"SIGNUP_LOGIN", 1}, {"VIEW_EVENT_GUIDE", 3}}},
    {27, {{"SIGNUP_LOGIN", 1}, {"VIEW_ACTIVITY_FEED", 1}, {"VIEW_YOUR_PROFILE", 1}}},
    {31, {{"VIEW_SCHEDULE", 1}, {"ADD_SESSION", 1}, {"SEND_MESSAGE", 1}, {"TAP_BANNER", 1}}},
    {44, {{"VIEW_SCHEDULE", 1}, {"VIEW_ATTENDEE_LIST", 1}, {"SOCIAL_SHARE", 1}}},
    {52, {{"VIEW_SCHEDULE", 1}, {"ADD_SESSION", 1}}},
    {58, {{"VIEW_ACTIVITY_FEED", 1}, {"TAP_BANNER", 1}}},
    {66, {{"VIEW_SCHEDULE", 1}}},
};

/// The sample players, who have no token, so that nobody speaks for them.
Json samplePlayers() {
    // Keyed by uuid, like the players added later, so that lookups by path work for both kinds.
    Json players = Json::object();
    for (const auto &[number, done] : kSamplePlayers) {
        const std::string uuid = "player-a" + std::to_string(number);
        Json actions = Json::array();
        for (const auto &[trigger, times] : done) {
            // A count becomes that many separate actions, as progress() counts entries.
            // ADD_SESSION with 5 gives uuids ending in -0 to -4, which keeps them distinct.
            for (int time = 0; time < times; ++time) {
                actions.push_back({{"uuid", uuid + '-' + trigger + '-' + std::to_string(time)},
                                   {"trigger_name", trigger},
                                   {"triggered_at", "2020-01-01T09:00:00Z"}});
            }
        }
        // "attendee" is what the leaderboard takes the name and portrait from, there being no
        // account to ask.
        players[uuid] = {{"uuid", uuid}, {"attendee", number}, {"actions", actions}};
    }
    return players;
}

Reply noContent() {
    return {204, "", "", {}};
}

/// Keeps each action once, by its uuid, as a device may send one again after a reply was lost.
void addActions(Json &player, const Json &actions) {
    for (const Json &action : actions) {
        // The search also covers actions appended earlier in this loop, so a uuid that occurs
        // twice within one batch is kept once too.
        const bool known = std::any_of(player["actions"].begin(), player["actions"].end(),
                                       [&](const Json &mine) { return mine["uuid"] == action["uuid"]; });
        if (action.is_object() && !known)
            player["actions"].push_back(action);
    }
}

} // namespace

// The service keeps references to the state, events and accounts and hands its own address to the
// router, so those three must outlive it, and it must live as long as requests are routed. Names
// in braces are what the handlers read back with request["event"] and request["player"].
GameService::GameService(Router &router, State &state, Events &events, AccountService &accounts)
    : m_state(state), m_events(events), m_accounts(accounts) {
    router.add("GET", "/games/{event}/settings", this, &GameService::settings);
    router.add("POST", "/games/{event}/players", this, &GameService::addPlayer);
    router.add("POST", "/games/{event}/players/{player}/actions", this, &GameService::postActions);
    router.add("DELETE", "/games/{event}/players/{player}/actions", this, &GameService::resetActions);
    router.add("GET", "/games/{event}/players/{player}", this, &GameService::player);
    router.add("PUT", "/games/{event}/players/{player}", this, &GameService::changeSettings);
    router.add("GET", "/games/{event}/leaderboard", this, &GameService::leaderboard);
    router.add("PUT", "/control/games/{event}/settings", this, &GameService::replaceSettings);
}

// Returns a copy, so callers may hold it but cannot change the stored settings through it. A
// stored null counts as not replaced and brings the sample game back.
Json GameService::game(const std::string &event) {
    const Json &replaced = m_state["game_settings"][event];
    return replaced.is_null() ? sampleGame(m_events[event]) : replaced;
}

// Fills in the players on first use. The value is then an object, even if empty, so the sample
// players are not seeded a second time after changes. The reference leads into the state, and
// writes through it are kept.
Json &GameService::players(const std::string &event) {
    Json &players = m_state["game_players"][event];
    if (players.is_null())
        players = event == kSampleEventOid ? samplePlayers() : Json::object();
    return players;
}

Reply GameService::settings(const Request &request) {
    return Reply::json({{"game", game(m_events[request["event"]].oid())}});
}

// Replaces the settings whole, without merging them into the old ones. Scores are not stored, so
// the next request already rates past actions by the new rules.
Reply GameService::replaceSettings(const Request &request) {
    m_state["game_settings"][m_events[request["event"]].oid()] = request.body["game"];
    return Reply::json();
}

// The access-token header decides the path: without it an anonymous player is registered, with it
// the account's player is fetched and an anonymous one may be merged in.
Reply GameService::addPlayer(const Request &request) {
    const std::string event = m_events[request["event"]].oid();
    const Json &sent = request.body["player"];
    if (!sent.is_object())
        throw Refusal{422, "No player"};
    const std::string token = request.header("access-token");
    if (token.empty()) {
        // Registration of an anonymous player. Registering again gives the same player.
        const std::string uuid = textIn(sent, "uuid");
        // The uuid becomes one segment of the player's path, which a slash would split.
        if (uuid.empty() || uuid.find('/') != std::string::npos)
            throw Refusal{422, "A player needs a uuid"};
        Json &player = players(event)[uuid];
        // Only a new player gets a token and an empty list, so a repeated registration keeps both
        // the token and the actions earned.
        if (player.is_null())
            player = {{"uuid", uuid}, {"token", State::newIdentifier()}, {"actions", Json::array()}};
        // Unlike the actions, these two are set on every registration: leaving them out resets the
        // player to visible and taking part.
        player["player_visible"] = sent.value("player_visible", true);
        player["game_opt_out"] = sent.value("game_opt_out", false);
        Json reply = summary(event, player);
        // The summary leaves the token out, so it is added here; the device must send it as
        // access-token to act for this player.
        reply["anonymous_access_token"] = player["token"];
        reply["player_visible"] = player["player_visible"];
        reply["game_opt_out"] = player["game_opt_out"];
        reply["visible"] = isListed(player);
        return Reply::json({{"player", reply}}, 201);
    }
    // A merge: the account takes over what the anonymous player earned.
    const std::string ident = textIn(m_state["tokens"], token);
    if (ident.empty())
        throw Refusal{401, "Invalid access token"};
    // The account's player is created before the search, so the loop below runs over a set that
    // does not grow, and it exists even when nothing is merged.
    Json &account = accountPlayer(event, ident);
    const std::string anonymous = textIn(sent, "anonymous_access_token");
    for (auto entry = players(event).begin(); entry != players(event).end(); ++entry) {
        Json &other = entry.value();
        // Players of accounts are never merged into another. The test for an empty token matters
        // because a player without a token, such as a sample one, could otherwise match a request
        // that sent none.
        if (other.contains("ident") || textIn(other, "token") != anonymous || anonymous.empty())
            continue;
        // Actions are joined by uuid, so one reported under both players counts once. Three
        // ADD_SESSION here and two others on the account make five, which completes
        // "agenda-builder".
        addActions(account, other["actions"]);
        // The anonymous player's choices win over those the account's player had.
        account["player_visible"] = other.value("player_visible", true);
        account["game_opt_out"] = other.value("game_opt_out", false);
        players(event).erase(entry);
        // Erasing invalidates the iterator, so the loop must end here.
        break;
    }
    return Reply::json({{"player", summary(event, accountPlayer(event, ident))}});
}

// Finds or creates the account's player in this event. It stores the ident instead of a token, so
// whatever token currently stands for that account speaks for it.
Json &GameService::accountPlayer(const std::string &event, const std::string &ident) {
    const std::string uuid = "player-" + ident;
    Json &player = players(event)[uuid];
    if (player.is_null())
        player = {{"uuid", uuid}, {"ident", ident}, {"actions", Json::array()}};
    return player;
}

// Gives the stored player itself, so that callers change the state directly, and throws before
// they can touch anything if the token does not fit.
Json &GameService::authorized(const Request &request) {
    const std::string event = m_events[request["event"]].oid();
    Json &all = players(event);
    // Checked before indexing, which would otherwise add an empty player under an unknown uuid.
    if (!all.contains(request["player"]))
        throw Refusal{404, "No such player"};
    Json &player = all[request["player"]];
    const std::string token = request.header("access-token");
    // An account's player is matched through the ident its token stands for, an anonymous one by
    // its own token. The token must not be empty, or a request without one could pass for a player
    // that has none.
    const bool speaksFor = player.contains("ident") ? textIn(m_state["tokens"], token) == textIn(player, "ident")
                                                    : !token.empty() && token == textIn(player, "token");
    if (!speaksFor)
        throw Refusal{401, "The token is not this player's"};
    return player;
}

Reply GameService::postActions(const Request &request) {
    addActions(authorized(request), request.body["player_actions"]);
    return noContent();
}

// Clearing the actions also brings score and progress to nothing, as both are derived from them.
// Token and visibility stay.
Reply GameService::resetActions(const Request &request) {
    authorized(request)["actions"] = Json::array();
    return noContent();
}

Reply GameService::player(const Request &request) {
    return Reply::json({{"player", summary(m_events[request["event"]].oid(), authorized(request))}});
}

Reply GameService::changeSettings(const Request &request) {
    Json &player = authorized(request);
    const Json &sent = request.body["player"];
    // A key that is missing or not a boolean leaves the stored value alone, in contrast to
    // addPlayer(), which falls back to defaults.
    for (const char *key : {"player_visible", "game_opt_out"}) {
        if (sent.contains(key) && sent[key].is_boolean())
            player[key] = sent[key];
    }
    return Reply::json({{"player", {{"visible", isListed(player)}}}});
}

// Answers with the caller's own entry and up to ten listed players. The caller is recognised by
// token among all players, so one who is hidden still gets an entry and a rank.
Reply GameService::leaderboard(const Request &request) {
    const std::string event = m_events[request["event"]].oid();
    const std::string token = request.header("access-token");
    const std::string ident = textIn(m_state["tokens"], token);
    const Json *me = nullptr;
    // Holds pointers to the stored players, so no player may be added or erased until the reply is
    // built.
    std::vector<std::pair<qint64, const Json *>> listed;
    for (const auto &[uuid, player] : players(event).items()) {
        const bool isMe = player.contains("ident") ? !ident.empty() && textIn(player, "ident") == ident
                                                   : !token.empty() && textIn(player, "token") == token;
        if (isMe)
            me = &player;
        if (isListed(player))
            listed.emplace_back(score(event, player), &player);
    }
    if (!me)
        throw Refusal{401, "Invalid access token"};
    // Highest score first; equal scores keep the order in which the players are stored.
    std::stable_sort(listed.begin(), listed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // The name comes from the account, from the sample directory, or is a fixed one for anonymous
    // players, who get no "avatar_url".
    const auto entry = [&](const Json &player) {
        Json made = {{"uuid", player["uuid"]}, {"score", score(event, player)}, {"rank", rank(event, player)}};
        if (player.contains("ident")) {
            const Json &account = m_accounts.account(player["ident"]);
            made["name"] = textIn(account, "first_name") + ' ' + textIn(account, "last_name");
            made["avatar_url"] = m_accounts.avatarUrl(account);
        } else if (player.contains("attendee")) {
            const Json profile = sampleAttendeeProfile(player["attendee"].get<int>());
            made["name"] = textIn(profile, "first_name") + ' ' + textIn(profile, "last_name");
            if (profile.contains("portrait")) {
                made["avatar_url"] = m_events[event].origin() + "/assets/events/" + kSampleEventOid + "/ios-2x/" +
                                     assetName("portrait", profile["portrait"].get<int>());
            }
        } else {
            made["name"] = "Anonymous attendee";
        }
        return made;
    };
    Json top = Json::array();
    for (size_t i = 0; i < listed.size() && i < 10; ++i)
        top.push_back(entry(*listed[i].second));
    return Reply::json({{"me", entry(*me)}, {"players", top}});
}

// A player without these fields counts as listed, which covers the sample players and fresh
// account players.
bool GameService::isListed(const Json &player) const {
    return player.value("player_visible", true) && !player.value("game_opt_out", false);
}

// Compares the player's actions with each rule. Rules on the same trigger share the count: two
// SOCIAL_SHARE actions give 1 of 1 for "first-share" and 2 of 3 for "megaphone".
Json GameService::progress(const std::string &event, const Json &player) {
    // Kept in a local because the loop refers into it; game() returns a temporary.
    const Json settings = game(event);
    Json progress = Json::array();
    for (const Json &rule : settings["rule_actions"]) {
        const qint64 count = std::count_if(player["actions"].begin(), player["actions"].end(), [&](const Json &action) {
            return action["trigger_name"] == rule["trigger_name"];
        });
        const qint64 times = rule["times"];
        // Rules not yet begun are left out, and "completed" stops at the total: seven actions for
        // a rule of five show as 5.
        if (count > 0)
            progress.push_back({{"achievement_uid", rule["achievement_uid"]},
                                {"trigger_name", rule["trigger_name"]},
                                {"total", times},
                                {"completed", std::min(count, times)}});
    }
    return progress;
}

// Adds up the points of completed rules; partial progress earns nothing. Sample player 3 gets 10 +
// 20 + 50 + 30 + 50 + 20 + 40 + 30 = 250, with "photo-album" at 1 of 5 adding none.
qint64 GameService::score(const std::string &event, const Json &player) {
    const Json settings = game(event);
    qint64 total = 0;
    for (const Json &entry : progress(event, player)) {
        if (entry["completed"] < entry["total"])
            continue;
        for (const Json &achievement : settings["achievements"]) {
            if (achievement["uid"] == entry["achievement_uid"])
                total += achievement.value("points", 0);
        }
    }
    return total;
}

// One more than the number of listed players with a strictly higher score, so ties share a rank:
// 250, 185, 185, 140 rank 1, 2, 2, 4. Hidden players push nobody down. Each call scores every
// listed player again.
qint64 GameService::rank(const std::string &event, const Json &player) {
    const qint64 own = score(event, player);
    qint64 ahead = 0;
    for (const auto &[uuid, other] : players(event).items()) {
        if (isListed(other) && score(event, other) > own)
            ++ahead;
    }
    return ahead + 1;
}

Json GameService::summary(const std::string &event, const Json &player) {
    return {{"uuid", player["uuid"]},
            {"rank", rank(event, player)},
            {"score", score(event, player)},
            {"progress", progress(event, player)}};
}

} // namespace qh::services
