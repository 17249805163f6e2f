#pragma once

#include "platform/Error.h"

namespace qh {

class Event;

inline const QString kLFEventGameDatabaseCreatorErrorDomain = u"LFEventGameDatabaseCreatorErrorDomain"_s;

/// Makes an event's encrypted game database from the schema that ships with the app.
class LFGameDatabaseCreator {
public:
    enum Code { kCannotCreate = 801, kSchemaFailed = 802 };

    static bool gameDatabaseExists(const Event &event);

    explicit LFGameDatabaseCreator(std::shared_ptr<Event> event) : m_event(std::move(event)) {}

    /// True when the database exists afterwards. A file whose schema failed is removed, so that the next launch
    /// tries again.
    bool createGameDatabase(MaybeError *error = nullptr) const;

private:
    std::shared_ptr<Event> m_event;
};

} // namespace qh
