/*
 * Turns a list's definition into the parts from which the view model builds its statements: order
 * terms, filter predicates and bound values. An alias that matches no column raises no error; the
 * part that needs it is left out.
 */
#include "lists/data_list/KVQDataListModel.h"

#include "lists/filters/KVQFilterOptionModel.h"

namespace qh {

KVQDataListModel::KVQDataListModel(LFSQLGenerator sqlGenerator, QString uniqueAlias)
    : sqlGenerator(std::move(sqlGenerator)), uniqueAlias(std::move(uniqueAlias)) {}

void KVQDataListModel::addItemTransform(const QString &alias, LFDataObjectPropertyTransform::Kind kind) {
    const QByteArray name = alias.toUtf8();
    itemTransforms.insert_or_assign(alias, LFDataObjectPropertyTransform(kind, name.constData(), name.constData(), {}));
}

// With an unknown `uniqueAlias` there are no terms, and the view model then cannot narrow a page's
// query to its anchor.
LFSQLOrderByTerms KVQDataListModel::orderingTermsForDirection(PagingDirection direction) const {
    if (const auto column = sqlGenerator.columnForAlias(uniqueAlias))
        return {LFSQLOrderByColumn::caseInsensitive(*column, orderForDirection(direction))};
    return {};
}

std::optional<LFSQLColumnPredicate>
KVQDataListModel::predicateForFilterOptionModel(const KVQFilterOptionModel &option) const {
    if (!option.columnAlias)
        return std::nullopt;
    // Selected columns go first, so `filterColumns` is searched only for an alias that the
    // generator lacks.
    if (const auto column = sqlGenerator.columnForAlias(*option.columnAlias))
        return option.predicateWithColumn(*column);
    const auto column = std::ranges::find(filterColumns, *option.columnAlias, &LFSQLColumn::alias);
    return column == filterColumns.end() ? std::nullopt : option.predicateWithColumn(*column);
}

Value::Object KVQDataListModel::parametersForPredicates(const LFSQLPredicates &predicates) const {
    // A copy, so that one statement's values do not linger for the next.
    Value::Object parameters = joinParameters;
    parameters.insert(LFSQLGenerator::generateParametersFromPredicates(predicates));
    return parameters;
}

} // namespace qh
