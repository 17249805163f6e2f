-- Game database (<event oid>-game.sqlite3): one event's game and the device's one player.
--
-- * The text is split at every semicolon, so none may stand inside a statement.
-- * Texts are written as '' when absent, flags as 0 and 1, and times in UTC.
-- * achievements, rule_actions and player_progress are read joined by column name, so they share only
--   event_oid, achievement_uid and trigger_name.

CREATE TABLE game_info (event_oid TEXT, enabled INTEGER, ends_at TEXT, time_zone TEXT);
CREATE TABLE categories (uid TEXT, name TEXT, position INTEGER, event_oid TEXT);
CREATE TABLE achievements (uid TEXT, category_uid TEXT, name TEXT, completion_title TEXT, completion_text TEXT,
                           points INTEGER, position INTEGER, event_oid TEXT);
CREATE TABLE rule_actions (achievement_uid TEXT, trigger_name TEXT, times INTEGER, event_oid TEXT);
CREATE INDEX rule_actions_trigger ON rule_actions (trigger_name);
CREATE TABLE player (uuid TEXT, access_token TEXT, event_oid TEXT, rank INTEGER, score INTEGER,
                     player_visible INTEGER, game_opt_out INTEGER, is_local INTEGER, visible INTEGER);
CREATE UNIQUE INDEX player_uuid ON player (uuid);
CREATE TABLE player_actions (event_oid TEXT, player_uuid TEXT, uuid TEXT, trigger_name TEXT, triggered_at TEXT);
CREATE UNIQUE INDEX player_actions_uuid ON player_actions (uuid);
CREATE INDEX player_actions_player ON player_actions (player_uuid, event_oid);
CREATE TABLE player_progress (event_oid TEXT, player_uuid TEXT, achievement_uid TEXT, trigger_name TEXT,
                              total INTEGER, completed INTEGER);
CREATE UNIQUE INDEX player_progress_achievement ON player_progress (achievement_uid);
