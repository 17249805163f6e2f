#pragma once

#include "storage/State.h"

#include <span>

namespace qh::services {

/// A kind of row that attendees upload.
struct Collection {
    std::string name;
    std::string wrapper;   ///< The key around one row in JSON.
    std::string typeName;  ///< What a deletion calls it.
    std::string uniqueKey; ///< A user has one row for each value of this; a newer one replaces the older.

    static std::span<const Collection> all();
    /// Refuses the request when there is no such collection.
    static const Collection &named(const std::string &name);
};

/// The uploaded rows of one event, as one user may see and change them.
class UserRows {
public:
    UserRows(State &state, const std::string &event, std::string ident);

    /// The user's own rows and those of appointments the user is invited to, changed after a stamp, oldest first.
    Json changed(const Collection &collection, const std::string &since);
    Json deletions(const std::string &since);
    /// Everybody's rows, by oid.
    const Json &everyones(const Collection &collection) { return table(collection); }

    /// Makes the row or sets the given fields in it, so that a repeated upload does no harm. Gives the row.
    Json put(const Collection &collection, const Json &fields);
    Json update(const Collection &collection, const std::string &oid, Json fields);
    void remove(const Collection &collection, const std::string &oid);

    Json invite(const std::string &appointment, Json fields);
    Json answerInvitation(const std::string &oid, const std::string &state);

private:
    Json &table(const Collection &collection) { return m_rows[collection.name]; }
    /// Refuses the request unless the row exists and is the user's.
    Json &ownRow(const Collection &collection, const std::string &oid);
    /// The idents of all who see the row.
    Json audience(const Collection &collection, const Json &row);
    std::vector<std::string> inviteesOf(const std::string &appointment);
    Json presented(const Collection &collection, Json row) const;

    State &m_state;
    Json &m_rows;
    std::string m_ident;
};

} // namespace qh::services
