#pragma once

#include "platform/Value.h"

namespace qh {

/// Turns a list template's description of its query into SQL for the open event's database.
///
/// The table, the columns and the order terms are SQL by the template's author, and enter the statement as written.
/// Only the values that conditions compare with are data: texts are quoted, and numbers are bound.
class TemplateQuery {
public:
    struct Statement {
        QString sql;
        Value::Object parameters;
    };

    TemplateQuery(QString tableName, Value queryParameters);

    const QString &tableName() const { return m_tableName; }

    /// An offset needs a limit.
    Statement query(std::optional<int> offset = {}, std::optional<int> limit = {}) const;
    /// The same rows, in no order.
    Statement queryCount() const;

    /// Rewrites YEAR(x), DATE(x) and their like, which templates share with other databases, to SQLite's functions.
    static QString translateSqlFunctionInColumn(QString column);

private:
    QMap<QString, QString> queryColumns() const;
    QString selectClause() const;
    Statement whereClause() const;
    QString orderClause() const;

    QString m_tableName;
    Value m_queryParameters;
};

} // namespace qh
