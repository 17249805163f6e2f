/*
 * Turns conditions into the text of a WHERE clause while keeping bound values apart from that
 * text. A predicate is one of three kinds: a comparison with a placeholder, a pair of raw SQL
 * texts, or a compound that holds further predicates. The text and the table names are both
 * gathered by walking this tree from the top. The kind is stored as data instead of being
 * expressed by virtual functions, so the derived classes can be cut down to the base value when
 * they are returned or put in a list.
 */
#include "database/sql/LFSQLColumnPredicate.h"

#include "platform/Text.h"

namespace qh {

namespace {

using Operator = LFSQLPredicateOperator;

QString sqlText(Operator predicateOperator) {
    switch (predicateOperator) {
    case Operator::Equals:
        return u"=="_s;
    case Operator::GreaterThanOrEqualTo:
        return u">="_s;
    case Operator::GreaterThan:
        return u">"_s;
    case Operator::LessThan:
        return u"<"_s;
    case Operator::LessThanOrEqualTo:
        return u"<="_s;
    case Operator::Is:
        return u"is"_s;
    case Operator::And:
        return u"and"_s;
    case Operator::Or:
        return u"or"_s;
    case Operator::Not:
        return u"not"_s;
    case Operator::In:
        return u"in"_s;
    }
    // Reaching this point is undefined behaviour, so a new operator needs its own case above.
    Q_UNREACHABLE();
}

QString compoundText(const LFSQLPredicates &members, Operator compoundOperator) {
    // Empty parentheses would be a syntax error, so a constant stands in: true for AND, false for
    // OR.
    if (members.empty())
        return compoundOperator == Operator::And ? u"(1)"_s : u"(0)"_s;
    QStringList parts;
    for (const LFSQLColumnPredicate &member : members)
        parts << member.whereClausePart();
    // The parentheses keep an OR together when the generator or an outer compound puts `and`
    // beside it. Two members a and b give `(a or b)`.
    return u"(%1)"_s.arg(parts.join(u" %1 "_s.arg(sqlText(compoundOperator))));
}

} // namespace

LFSQLColumnPredicate::LFSQLColumnPredicate(Kind kind, Operator predicateOperator)
    : m_kind(kind), m_operator(predicateOperator) {}

QString LFSQLColumnPredicate::whereClausePart() const {
    switch (m_kind) {
    case Kind::Comparison:
        if (!parameterName)
            return {};
        // SQLite lets an explicit collation on the left operand decide the comparison, as in
        // `tracks.name collate nocase == :trackName`. All three parts are filled in by one `arg`
        // call, so a percent sign followed by a digit inside the column's expression is not taken
        // for a marker.
        return u"%1 collate nocase %2 :%3"_s.arg(m_leftHandSide, sqlText(m_operator), *parameterName);
    case Kind::Custom:
        return u"%1 %2 %3"_s.arg(m_leftHandSide, sqlText(m_operator), m_rightHandSide);
    case Kind::Compound:
        return compoundText(m_predicates, m_operator);
    }
    Q_UNREACHABLE();
}

QStringList LFSQLColumnPredicate::dependentTableNames() const {
    QStringList names = m_dependentTableNames;
    for (const LFSQLColumnPredicate &member : m_predicates)
        names += member.dependentTableNames();
    // Names may repeat; the generator only asks whether a name is in the list.
    return names;
}

LFSQLColumnComparisonPredicate::LFSQLColumnComparisonPredicate(const LFSQLColumn &column, Operator predicateOperator,
                                                               std::optional<Value> boundValue,
                                                               std::optional<QString> name)
    : LFSQLColumnPredicate(Kind::Comparison, predicateOperator) {
    m_leftHandSide = column.selectClausePart;
    m_dependentTableNames = column.dependentTableNames;
    // The placeholder is written even when no value is given. Such a predicate adds nothing to the
    // generated parameters, so the caller has to bind that name itself.
    parameterName = name.value_or(column.alias);
    value = std::move(boundValue);
}

LFSQLColumnPredicate LFSQLColumnComparisonPredicate::equals(const LFSQLColumn &column, Value value,
                                                            std::optional<QString> name) {
    return LFSQLColumnComparisonPredicate(column, Operator::Equals, std::move(value), std::move(name));
}

LFSQLColumnPredicate LFSQLColumnComparisonPredicate::greaterThanOrEqualTo(const LFSQLColumn &column, Value value,
                                                                          std::optional<QString> name) {
    return LFSQLColumnComparisonPredicate(column, Operator::GreaterThanOrEqualTo, std::move(value), std::move(name));
}

LFSQLColumnPredicate LFSQLColumnComparisonPredicate::lessThan(const LFSQLColumn &column, Value value,
                                                              std::optional<QString> name) {
    return LFSQLColumnComparisonPredicate(column, Operator::LessThan, std::move(value), std::move(name));
}

LFSQLColumnPredicate LFSQLColumnComparisonPredicate::lessThanOrEqualTo(const LFSQLColumn &column, Value value,
                                                                       std::optional<QString> name) {
    return LFSQLColumnComparisonPredicate(column, Operator::LessThanOrEqualTo, std::move(value), std::move(name));
}

LFSQLColumnPredicate LFSQLColumnComparisonPredicate::equalsAnyOf(const LFSQLColumn &column, const QStringList &values) {
    LFSQLPredicates equalities;
    // The size is read before the new member is added, so numbering starts at 0: two values for
    // the alias `genre` use `genre_any_0` and `genre_any_1`. A second list on the same alias in
    // one statement would take the same names.
    for (const QString &value : values)
        equalities.push_back(equals(column, value, u"%1_any_%2"_s.arg(column.alias).arg(equalities.size())));
    // An empty list of values becomes `(0)`, so it matches no row instead of lifting the filter.
    return LFSQLColumnCompoundPredicate::anyOf(std::move(equalities));
}

LFSQLComparisonCustomPredicate::LFSQLComparisonCustomPredicate(const QString &leftHandSide, Operator predicateOperator,
                                                               const QString &rightHandSide,
                                                               const QStringList &dependentTableNames)
    : LFSQLColumnPredicate(Kind::Custom, predicateOperator) {
    m_leftHandSide = leftHandSide;
    m_rightHandSide = rightHandSide;
    m_dependentTableNames = dependentTableNames;
}

// The right-hand side goes into the text as it is and binds nothing, so it must not carry outside
// data.
LFSQLColumnPredicate LFSQLComparisonCustomPredicate::in(const QString &leftHandSide, const QString &rightHandSide,
                                                        const QStringList &dependentTableNames) {
    return LFSQLComparisonCustomPredicate(leftHandSide, Operator::In, rightHandSide, dependentTableNames);
}

LFSQLColumnComparisonPredicateNull::LFSQLColumnComparisonPredicateNull(const LFSQLColumn &column)
    : LFSQLComparisonCustomPredicate(column.selectClausePart, Operator::Is, u"null"_s, column.dependentTableNames) {}

// Gives `column not null`, which SQLite accepts as a postfix test with the meaning of `is not
// null`.
LFSQLColumnComparisonPredicateNotNull::LFSQLColumnComparisonPredicateNotNull(const LFSQLColumn &column)
    : LFSQLComparisonCustomPredicate(column.selectClausePart, Operator::Not, u"null"_s, column.dependentTableNames) {}

LFSQLColumnCompoundPredicate::LFSQLColumnCompoundPredicate(LFSQLPredicates predicates, Operator compoundOperator)
    : LFSQLColumnPredicate(Kind::Compound, compoundOperator) {
    m_predicates = std::move(predicates);
}

LFSQLColumnPredicate LFSQLColumnCompoundPredicate::allOf(LFSQLPredicates predicates) {
    return LFSQLColumnCompoundPredicate(std::move(predicates), Operator::And);
}

LFSQLColumnPredicate LFSQLColumnCompoundPredicate::anyOf(LFSQLPredicates predicates) {
    return LFSQLColumnCompoundPredicate(std::move(predicates), Operator::Or);
}

} // namespace qh
