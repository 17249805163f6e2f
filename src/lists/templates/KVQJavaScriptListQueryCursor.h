#pragma once

#include "database/KVQDatabase.h"
#include "lists/templates/TemplateQuery.h"

#include <memory>

namespace qh {

class ListTemplate;

/// What a list template's script asks for: a query, and a function that makes a display row of each result row.
///
///     return queryCursor({title: 'Speakers'}, 'v_people', {orderBy: ['last_name']},
///                        function (row, item) { item.title = row.last_name; });
///
/// Each cursor has a script engine of its own, which sees nothing but `queryCursor` and `params`. Main thread only.
class KVQJavaScriptListQueryCursor {
public:
    /// Null, and a log line, when the script reads a missing variable, throws, hangs or returns anything else.
    static std::unique_ptr<KVQJavaScriptListQueryCursor> createUsingListTemplate(const ListTemplate &listTemplate,
                                                                                 const Value::Object &bindVariables);
    /// Whether every `params.name` of the script is among the variables.
    static bool validateListTemplate(const ListTemplate &listTemplate, const Value::Object &bindVariables);

    ~KVQJavaScriptListQueryCursor();

    /// Options of the screen: "title" and "cellFavoriting".
    const Value &listParameters() const { return m_listParameters; }
    const QString &tableName() const { return m_query.tableName(); }
    const TemplateQuery &query() const { return m_query; }

    Rows queryResults(std::optional<int> offset = {}, std::optional<int> limit = {}) const;
    /// The display rows, each as far as the script filled it. One without an "oid" gets that of its result row.
    Rows listItemResults(std::optional<int> offset = {}, std::optional<int> limit = {}) const;
    qsizetype totalResultCount() const;

private:
    struct Script;

    KVQJavaScriptListQueryCursor(std::unique_ptr<Script> script, Value listParameters, TemplateQuery query);

    std::unique_ptr<Script> m_script;
    Value m_listParameters;
    TemplateQuery m_query;
};

} // namespace qh
