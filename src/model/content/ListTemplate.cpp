/*
 * Finds the levels of a drill-down list by list name and level number, and walks from one level to
 * the next. nextListTemplate asks hasMoreLevels before it loads the following level. Both keep
 * what they find in the object, so later database changes may not show in a template already in
 * use.
 */
#include "model/content/ListTemplate.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/strings/Strings.h"

namespace qh {

namespace {

// Shared by the record lookup and the existence check, so that both select the same rows.
const QString kLevelOfList = u"list_name = :listName AND list_level = :level"_s;

ListTemplate::Ptr findLevel(const MaybeText &listName, qint64 level) {
    return ListTemplate::findObjectsInDatabaseQueue(currentEventDatabaseQueue(), kLevelOfList,
                                                    {{"listName", listName}, {"level", level}})
        .value(0);
}

} // namespace

const EntityClass &ListTemplate::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<ListTemplate>("list_templates",
                               {
                                   text("listName", "list_name", &ListTemplate::listName),
                                   plain("listLevel", "list_level", &ListTemplate::listLevel),
                                   text("javascriptTemplate", "javascript_template", &ListTemplate::javascriptTemplate),
                                   text("bindVariables", "bind_variables", &ListTemplate::bindVariables),
                               },
                               {.singularJSONName = "list_template"});
    return description;
}

ListTemplate::Ptr ListTemplate::findByListName(const MaybeText &listName, int level) {
    return findLevel(listName, level);
}

QStringList ListTemplate::bindVariableArray() const {
    // Splitting an empty string would yield one empty name, hence the separate case.
    return isNilOrEmpty(bindVariables) ? QStringList() : bindVariables->split(u',');
}

bool ListTemplate::hasMoreLevels() const {
    if (!m_hasMoreLevels) {
        // A missing level counts as 0, so the check is for level 1; level 2 checks for 3. Widening
        // to qint64 before adding keeps the largest int from overflowing.
        m_hasMoreLevels = !KVQDatabaseQueryHelper::resultsForEventQuery(
                               u"SELECT oid FROM list_templates WHERE "_s + kLevelOfList,
                               {{"listName", listName}, {"level", qint64(listLevel.value_or(0)) + 1}})
                               .isEmpty();
    }
    return *m_hasMoreLevels;
}

ListTemplate::Ptr ListTemplate::nextListTemplate() const {
    // This applies even to a template handed in through setNextListTemplate: it is returned only
    // if the database has a next level.
    if (!hasMoreLevels())
        return nullptr;
    if (!m_nextListTemplate)
        m_nextListTemplate = findNextLevel();
    return m_nextListTemplate;
}

ListTemplate::Ptr ListTemplate::findNextLevel() const {
    return findLevel(listName, qint64(listLevel.value_or(0)) + 1);
}

} // namespace qh
