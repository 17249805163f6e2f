#pragma once

#include "database/sql/LFSQLColumn.h"
#include "platform/Value.h"

#include <optional>
#include <vector>

namespace qh {

enum class LFSQLPredicateOperator : quint8 {
    Equals,
    GreaterThanOrEqualTo,
    GreaterThan,
    LessThan,
    LessThanOrEqualTo,
    Is,
    And,
    Or,
    Not,
    In,
};

class LFSQLColumnPredicate;
using LFSQLPredicates = std::vector<LFSQLColumnPredicate>;

/// One fragment of a WHERE clause, with the value that it binds. A plain value, made through the classes below.
class LFSQLColumnPredicate {
public:
    QString whereClausePart() const;
    /// The tables the fragment reads, with those of a compound's members.
    QStringList dependentTableNames() const;
    /// The members of a compound; empty for every other kind.
    const LFSQLPredicates &predicates() const { return m_predicates; }

    /// The placeholder's name, without the colon. Two predicates of one statement that share a name share one value.
    std::optional<QString> parameterName;
    std::optional<Value> value;

protected:
    enum class Kind : quint8 { Comparison, Custom, Compound };

    LFSQLColumnPredicate(Kind kind, LFSQLPredicateOperator predicateOperator);

    Kind m_kind;
    LFSQLPredicateOperator m_operator;
    QString m_leftHandSide;
    QString m_rightHandSide;
    QStringList m_dependentTableNames;
    LFSQLPredicates m_predicates;
};

/// Compares a column with a bound value, without regard to case. The parameter is named after the column's alias
/// unless another name is given, which a second comparison on the same column needs.
struct LFSQLColumnComparisonPredicate : LFSQLColumnPredicate {
    LFSQLColumnComparisonPredicate(const LFSQLColumn &column, LFSQLPredicateOperator predicateOperator,
                                   std::optional<Value> value = {}, std::optional<QString> parameterName = {});

    static LFSQLColumnPredicate equals(const LFSQLColumn &column, Value value, std::optional<QString> name = {});
    static LFSQLColumnPredicate greaterThanOrEqualTo(const LFSQLColumn &column, Value value,
                                                     std::optional<QString> name = {});
    static LFSQLColumnPredicate lessThan(const LFSQLColumn &column, Value value, std::optional<QString> name = {});
    static LFSQLColumnPredicate lessThanOrEqualTo(const LFSQLColumn &column, Value value,
                                                  std::optional<QString> name = {});

    /// An OR of one equality per value. The parameters are numbered, so no value ever reaches the statement's text.
    static LFSQLColumnPredicate equalsAnyOf(const LFSQLColumn &column, const QStringList &values);
};

/// A comparison of two SQL texts.
struct LFSQLComparisonCustomPredicate : LFSQLColumnPredicate {
    LFSQLComparisonCustomPredicate(const QString &leftHandSide, LFSQLPredicateOperator predicateOperator,
                                   const QString &rightHandSide, const QStringList &dependentTableNames = {});

    /// `rightHandSide` is a complete parenthesised list or sub-select.
    static LFSQLColumnPredicate in(const QString &leftHandSide, const QString &rightHandSide,
                                   const QStringList &dependentTableNames = {});
};

struct LFSQLColumnComparisonPredicateNull : LFSQLComparisonCustomPredicate {
    explicit LFSQLColumnComparisonPredicateNull(const LFSQLColumn &column);
};

struct LFSQLColumnComparisonPredicateNotNull : LFSQLComparisonCustomPredicate {
    explicit LFSQLColumnComparisonPredicateNotNull(const LFSQLColumn &column);
};

/// Predicates joined by AND or OR, in parentheses. Without members, an AND holds for every row and an OR for none.
struct LFSQLColumnCompoundPredicate : LFSQLColumnPredicate {
    LFSQLColumnCompoundPredicate(LFSQLPredicates predicates, LFSQLPredicateOperator compoundOperator);

    static LFSQLColumnPredicate allOf(LFSQLPredicates predicates);
    static LFSQLColumnPredicate anyOf(LFSQLPredicates predicates);
};

} // namespace qh
