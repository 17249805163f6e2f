#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// One level of a scripted drill-down list. Its lookups go through the current event's queue.
class ListTemplate : public Entity<ListTemplate, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();
    static Ptr findByListName(const MaybeText &listName, int level);

    MaybeText listName;
    std::optional<int> listLevel;
    /// The script that builds the level's query and rows.
    MaybeText javascriptTemplate;
    /// The names of the values that a row hands to the next level, separated by commas.
    MaybeText bindVariables;

    /// The names, untrimmed.
    QStringList bindVariableArray() const;

    /// Asks the database once, and keeps the answer for this object's life.
    bool hasMoreLevels() const;
    Ptr nextListTemplate() const;
    void setNextListTemplate(Ptr next) { m_nextListTemplate = std::move(next); }

private:
    Ptr findNextLevel() const;

    mutable std::optional<bool> m_hasMoreLevels;
    mutable Ptr m_nextListTemplate;
};

} // namespace qh
