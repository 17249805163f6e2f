/*
 * Writes one ORDER BY item as SQL, either with a direction and an optional collation or with a
 * replacement for NULL.
 */
#include "database/sql/LFSQLOrderByTerm.h"

#include "platform/Text.h"

namespace qh {

QString LFSQLOrderByTerm::term() const {
    // A default takes precedence and leaves the collation out. With expression `rating` and
    // default `0`, descending order gives `coalesce(rating, 0) desc`; ascending adds nothing,
    // being SQL's own default. The default is SQL text, so a string needs its quotes.
    if (defaultValue)
        return u"coalesce(%1, %2)%3"_s.arg(expression, *defaultValue, ascending ? QString() : u" desc"_s);
    return u"%1%2 %3"_s.arg(expression, collateTerm ? u" collate nocase"_s : QString(),
                            ascending ? u"asc"_s : u"desc"_s);
}

// The base is filled by position, so these values must follow the order of its fields; the empty
// braces leave the default unset.
LFSQLCustomOrderBy::LFSQLCustomOrderBy(const QString &expression, LFSQLOrderBy order,
                                       std::optional<LFSQLCollate> collateTerm, const QString &alias,
                                       const QStringList &dependentTableNames)
    : LFSQLOrderByTerm{expression, alias, order == LFSQLOrderBy::Ascending, collateTerm, {}, dependentTableNames} {}

LFSQLOrderByColumn::LFSQLOrderByColumn(const LFSQLColumn &column, LFSQLOrderBy order,
                                       std::optional<LFSQLCollate> collateTerm)
    : LFSQLCustomOrderBy(column.selectClausePart, order, collateTerm, column.alias, column.dependentTableNames) {}

LFSQLOrderByTerm LFSQLOrderByColumn::caseInsensitive(const LFSQLColumn &column, LFSQLOrderBy order) {
    return LFSQLOrderByColumn(column, order, LFSQLCollate::NoCase);
}

LFSQLCoalesceOrderByColumn::LFSQLCoalesceOrderByColumn(const QString &expression, LFSQLOrderBy order,
                                                       const QString &defaultValue, const QString &alias,
                                                       const QStringList &dependentTableNames)
    : LFSQLCustomOrderBy(expression, order, std::nullopt, alias, dependentTableNames) {
    // The parameter hides the field of the same name, hence `this`.
    this->defaultValue = defaultValue;
}

} // namespace qh
