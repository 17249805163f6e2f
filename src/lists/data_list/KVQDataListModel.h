#pragma once

#include "database/PropertyTransform.h"
#include "database/sql/LFSQLGenerator.h"

#include <map>

namespace qh {

class KVQFilterOptionModel;

enum class PagingDirection { Down, Up };

/// The order that reads a list in that direction.
constexpr LFSQLOrderBy orderForDirection(PagingDirection direction) {
    return direction == PagingDirection::Down ? LFSQLOrderBy::Ascending : LFSQLOrderBy::Descending;
}

/// By column alias.
using ItemTransforms = std::map<QString, LFDataObjectPropertyTransform>;

/// Defines a data list: what it selects, which column identifies a row, and how its rows are ordered. It runs no
/// query. The view model writes its statements on the main thread, so the model may change there at any time.
class KVQDataListModel {
public:
    explicit KVQDataListModel(LFSQLGenerator sqlGenerator, QString uniqueAlias = {});
    virtual ~KVQDataListModel() = default;

    LFSQLGenerator sqlGenerator;
    /// The column by which single rows are read again.
    QString uniqueAlias;
    /// Columns that only filters use. A statement selects none of them, so it joins their tables only while a filter
    /// needs them.
    LFSQLColumns filterColumns;
    /// Part of every query. They are replaced when the user's filter changes.
    LFSQLPredicates filterPredicates;
    /// The values of placeholders that the generator's joins hold.
    Value::Object joinParameters;
    /// Rows are made with these on a worker: set them before the first load.
    ItemTransforms itemTransforms;

    void addItemTransform(const QString &alias, LFDataObjectPropertyTransform::Kind kind);

    /// By default the unique column, ignoring case. Pages are anchored on the first term. The order must agree with
    /// the rows' `compare`, and upwards it must be the exact reverse.
    virtual LFSQLOrderByTerms orderingTermsForDirection(PagingDirection direction) const;

    /// Nothing when the list lacks the filter's column, or the filter restricts nothing. The column is a selected one
    /// or one of `filterColumns`.
    std::optional<LFSQLColumnPredicate> predicateForFilterOptionModel(const KVQFilterOptionModel &option) const;
    /// Every value that a statement with these predicates binds.
    Value::Object parametersForPredicates(const LFSQLPredicates &predicates) const;
};

} // namespace qh
