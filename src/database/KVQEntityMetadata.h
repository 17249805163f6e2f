#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// What an event database says about one of its tables.
class KVQMdEntity : public Entity<KVQMdEntity, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText describedTableName;
    MaybeText modelClassBaseName;
    MaybeText singularDisplayName;
    MaybeText pluralDisplayName;
    std::optional<bool> isUpsync;
};

/// Leads from a table's name to its class, its views and its display names, as the open event's database describes
/// them. The lookups may be used from any thread, also inside a database job.
struct KVQEntityMetadata {
    /// From column name to that column's row of `md_external_asset_columns`.
    using AssetColumns = QMap<QString, Value::Object>;

    /// Reads the selected event's database again, through its queue.
    static void resetMetadataDictionary();

    static MaybeText singularDisplayNameForTableName(const QString &tableName);
    static MaybeText pluralDisplayNameForTableName(const QString &tableName);
    static MaybeText modelClassNameForTableName(const QString &tableName);
    /// Null unless the class is registered.
    static const EntityClass *modelClassForTableName(const QString &tableName);
    static MaybeText tableNameForClassName(const QString &className);
    /// The table that a view shows; any other name unchanged.
    static QString baseTableNameForTableName(const QString &tableName);
    static QStringList viewsForTableName(const QString &tableName);

    static EntityPtr entityWithTableName(const QString &tableName, const MaybeText &oid, KVQDatabase &db);
    static EntityPtr entityWithTableName(const QString &tableName, const MaybeText &oid, const KVQDatabaseQueue &queue);

    /// These two query the selected event's database through its queue.
    static AssetColumns externalAssetColumnsForTable(const QString &tableName, const MaybeText &contentType = {});
    static AssetColumns imageColumnsForTable(const QString &tableName);
};

} // namespace qh
