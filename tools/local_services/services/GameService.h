#pragma once

#include "services/AccountService.h"

namespace qh::services {

/// The points game of an event: its settings, its players and the actions they report. Progress, score and rank are
/// counted here from the actions received, against the rules of the settings.
///
/// A player starts anonymous, known by the uuid that the device made and a token given on registration. Signing in
/// merges it into the account's own player, whose token is the account's.
class GameService {
public:
    GameService(Router &router, State &state, Events &events, AccountService &accounts);

private:
    Reply settings(const Request &request);
    Reply addPlayer(const Request &request);
    Reply postActions(const Request &request);
    Reply player(const Request &request);
    Reply resetActions(const Request &request);
    Reply changeSettings(const Request &request);
    Reply leaderboard(const Request &request);
    Reply replaceSettings(const Request &request);

    Json game(const std::string &event);
    Json &players(const std::string &event);
    /// The player of the path whom the request's token speaks for; refuses others.
    Json &authorized(const Request &request);
    /// The account's player, made on first use.
    Json &accountPlayer(const std::string &event, const std::string &ident);
    /// The player as the device reads it, with its progress, score and rank.
    Json summary(const std::string &event, const Json &player);
    qint64 score(const std::string &event, const Json &player);
    qint64 rank(const std::string &event, const Json &player);
    Json progress(const std::string &event, const Json &player);
    bool isListed(const Json &player) const;

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
