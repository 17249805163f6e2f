/*
 * Builds SQLite statements from a table name and the query description of a template's script.
 * queryCount yields the complete select without order or limits, and query extends that same
 * statement, so both agree on columns and conditions. Conditions appends one AND term per entry to
 * a clause and collects numbers beside it as named parameters, while texts are written into the
 * SQL as quoted literals. The SQL and its parameters travel together in a Statement and must stay
 * paired.
 */
#include "lists/templates/TemplateQuery.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "platform/Format.h"

#include <QRegularExpression>

namespace qh {

namespace {

// Quoted values become text literals; Numeric ones must look like a decimal number and are bound
// as parameters.
enum class Operand { Quoted, Numeric };

// Inner quotes are doubled, as SQL requires: it's becomes 'it''s'.
QString quoted(QString text) {
    return u'\'' + text.replace(u'\'', u"''"_s) + u'\'';
}

/// Line breaks stay.
QString withoutOuterBlanks(QString text) {
    // The class Zs takes in the no-break space and other Unicode spaces. The anchors refer to the
    // whole text, so blanks around inner line breaks stay as well.
    static const QRegularExpression outerBlanks(uR"(\A[\t\p{Zs}]+|[\t\p{Zs}]+\z)"_s);
    return text.remove(outerBlanks);
}

std::optional<Value> decimalNumber(const QString &text) {
    // Stricter than Qt's own conversion: 1e3, +5, .5 and "5." are all refused.
    static const QRegularExpression decimal(uR"(\A-?[0-9]+(\.[0-9]+)?\z)"_s);
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool isInteger = false;
    // Whole numbers that fit 64 bits stay integers and keep all their digits. 1.5, or a whole
    // number too long for that, fails here and becomes a double.
    const qint64 integer = text.toLongLong(&isInteger);
    return isInteger ? Value(integer) : Value(text.toDouble());
}

QMap<QString, QString> columnsForTable(const QString &tableName) {
    const Rows rows =
        KVQDatabaseQueryHelper::resultsForEventQuery(formatText("PRAGMA table_info(%@)", quoted(tableName)));
    QMap<QString, QString> columns;
    for (const QString &name : KVQDatabaseQueryHelper::discreteValuesWithColumnName(u"name"_s, rows))
        columns.insert(name, name);
    return columns;
}

/// Gathers the conditions of a WHERE clause, one kind of the description at a time.
class Conditions {
public:
    explicit Conditions(const Value &description) : m_description(description) {}

    void addComparisons(const QString &kind, const QString &sqlOperator, Operand operand) {
        const Value::Object entries = m_description[kind].toObject();
        for (const auto &[column, value] : entries.asKeyValueRange()) {
            // An entry that should be numeric but is not drops its whole condition: {age: 'x'}
            // adds nothing to the clause.
            if (const MaybeText sql = write(value, operand))
                m_clause.sql +=
                    formatText(" AND %@ %@ %@", TemplateQuery::translateSqlFunctionInColumn(column), sqlOperator, *sql);
        }
    }

    void addTests(const QString &kind, const QString &sqlOperator) {
        for (const QString &column : m_description[kind].toTextList())
            m_clause.sql += formatText(" AND %@ %@ ", TemplateQuery::translateSqlFunctionInColumn(column), sqlOperator);
    }

    void addLists(const QString &kind, const QString &sqlOperator, Operand operand) {
        const Value::Object entries = m_description[kind].toObject();
        for (const auto &[column, list] : entries.asKeyValueRange()) {
            const Value::Array values = list.toArray();
            // An empty list adds no condition. A list whose values are all refused still leaves
            // "IN ()", which SQLite accepts and which matches no row; NOT IN () matches every row.
            if (values.isEmpty())
                continue;
            QStringList written;
            for (const Value &value : values) {
                if (const MaybeText sql = write(value, operand))
                    written.append(*sql);
            }
            m_clause.sql += formatText(" AND %@ %@ (%@)", column, sqlOperator, written.join(u','));
        }
    }

    const TemplateQuery::Statement &clause() const { return m_clause; }

private:
    /// A literal or a placeholder; nothing for what should be a number and is none.
    MaybeText write(const Value &value, Operand operand) {
        const QString text = withoutOuterBlanks(value.toText());
        if (operand == Operand::Quoted)
            return quoted(text);
        const std::optional<Value> number = decimalNumber(text);
        if (!number)
            return std::nullopt;
        // The number of parameters so far keeps names unique across all kinds of condition:
        // number0, then number1. The key is stored without the colon that marks the placeholder in
        // the SQL.
        const QString name = formatText("number%d", m_clause.parameters.size());
        m_clause.parameters.insert(name, *number);
        return u':' + name;
    }

    // A reference, so the description must outlive this object. In whereClause it is a member of
    // the query, which does.
    const Value &m_description;
    // The test is true for every row, so each condition can begin with AND, and a description
    // without conditions still gives valid SQL.
    TemplateQuery::Statement m_clause{u" WHERE 0=0 "_s, {}};
};

} // namespace

TemplateQuery::TemplateQuery(QString tableName, Value queryParameters)
    : m_tableName(std::move(tableName)), m_queryParameters(std::move(queryParameters)) {}

TemplateQuery::Statement TemplateQuery::query(std::optional<int> offset, std::optional<int> limit) const {
    Statement statement = queryCount();
    statement.sql += orderClause();
    // SQLite's grammar wants LIMIT ahead of OFFSET.
    if (limit)
        statement.sql += formatText(" LIMIT %d ", *limit);
    if (offset)
        statement.sql += formatText(" OFFSET %d ", *offset);
    return statement;
}

TemplateQuery::Statement TemplateQuery::queryCount() const {
    Statement statement = whereClause();
    // The select part brings no parameters, so those gathered for the conditions still fit the
    // longer text.
    statement.sql.prepend(selectClause());
    return statement;
}

QString TemplateQuery::translateSqlFunctionInColumn(QString column) {
    const auto rule = [](const QString &function, const QString &format) {
        // YEAR(starts) becomes strftime('%Y', starts). The function name must be followed by its
        // parenthesis, with at most blanks between, so the DAY rule leaves DAYOFWEEK( to its own
        // rule, which gives 0 for Sunday.
        return std::pair(QRegularExpression(function + uR"( *\((.*)\))"_s), u"strftime('"_s + format + u"', \\1)"_s);
    };
    static const std::array columnNameReplacements{
        rule("YEAR", "%Y"),   rule("MONTH", "%m"),     rule("DAY", "%d"),        rule("HOUR", "%H"),
        rule("MINUTE", "%M"), rule("DAYOFWEEK", "%w"), rule("DATE", "%Y-%m-%d"), rule("TIME", "%H:%M:%S"),
    };
    for (const auto &[pattern, replacement] : columnNameReplacements)
        column.replace(pattern, replacement);
    return column;
}

QMap<QString, QString> TemplateQuery::queryColumns() const {
    // Given as an object, includeOnlyColumns replaces the table's columns and includeExtraColumns
    // is ignored. Otherwise the extras join the table's columns, and an alias equal to a column's
    // name takes that column's place.
    const std::optional<Value::Object> only = m_queryParameters["includeOnlyColumns"].asObject();
    QMap<QString, QString> columns = only ? QMap<QString, QString>() : columnsForTable(m_tableName);
    const Value::Object expressions = only.value_or(m_queryParameters["includeExtraColumns"].toObject());
    for (const auto &[alias, expression] : expressions.asKeyValueRange())
        columns.insert(alias, translateSqlFunctionInColumn(expression.toText()));
    return columns;
}

QString TemplateQuery::selectClause() const {
    const QMap<QString, QString> columns = queryColumns();
    QStringList selected;
    for (const auto &[alias, expression] : columns.asKeyValueRange())
        selected.append(formatText("%@ AS %@", expression, alias));
    // DISTINCT merges rows that agree in all selected columns, so leaving out a column such as oid
    // can reduce the number of rows.
    return formatText("SELECT DISTINCT %@ FROM %@ ", selected.join(u", "), m_tableName);
}

TemplateQuery::Statement TemplateQuery::whereClause() const {
    using enum Operand;
    Conditions conditions(m_queryParameters);
    // The characters % and _ in a value keep their meaning as LIKE wildcards, since quoting
    // touches only the quote sign.
    conditions.addComparisons("whereLike", "LIKE", Quoted);
    conditions.addComparisons("whereNotLike", "NOT LIKE", Quoted);
    conditions.addComparisons("whereEqualsNumeric", "=", Numeric);
    conditions.addComparisons("whereNotEqualsNumeric", "<>", Numeric);
    conditions.addComparisons("whereEqualsAlpha", "=", Quoted);
    conditions.addComparisons("whereNotEqualsAlpha", "<>", Quoted);
    conditions.addTests("whereNull", "IS NULL");
    conditions.addTests("whereNotNull", "IS NOT NULL");
    conditions.addLists("whereInNumeric", "IN", Numeric);
    conditions.addLists("whereNotInNumeric", "NOT IN", Numeric);
    conditions.addLists("whereInAlpha", "IN", Quoted);
    conditions.addLists("whereNotInAlpha", "NOT IN", Quoted);
    return conditions.clause();
}

QString TemplateQuery::orderClause() const {
    if (!m_queryParameters.contains("orderBy"))
        return {};
    // Ordering by NULL changes nothing, but lets each term below begin with a comma.
    QString clause = u" ORDER BY NULL "_s;
    for (const QString &term : m_queryParameters["orderBy"].toTextList())
        clause += formatText(", case typeof(%1$@) when 'integer' then %1$@ else UPPER(%1$@) end", term);
    return clause;
}

} // namespace qh
