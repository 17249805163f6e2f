#include "database/KVQEntityMetadata.h"

#include "database/DatabaseContexts.h"

namespace qh {
namespace {

struct Metadata {
    /// Each row twice: under its table's name and under its class's.
    QHash<QString, KVQMdEntity::Ptr> entities;
    QMap<QString, QString> tablesByView;
};

/// Hands out snapshots, so that no reader holds the lock while it works.
class SharedMetadata {
public:
    Metadata snapshot() const {
        const std::scoped_lock lock(m_mutex);
        return m_metadata;
    }
    void replace(Metadata metadata) {
        const std::scoped_lock lock(m_mutex);
        m_metadata = std::move(metadata);
    }

private:
    mutable std::mutex m_mutex;
    Metadata m_metadata;
};

SharedMetadata &shared() {
    static auto &instance = *new SharedMetadata;
    return instance;
}

Metadata readMetadata(KVQDatabase &db) {
    Metadata metadata;
    for (const auto &entity : KVQMdEntity::allObjectsInDatabase(db)) {
        for (const MaybeText &key : {entity->describedTableName, entity->modelClassBaseName}) {
            if (key)
                metadata.entities.insert(*key, entity);
        }
    }
    const QString views =
        u"select lower(%1) as %1, lower(%2) as %2 from %3"_s.arg(u"view_name"_s, u"entity_table_name"_s, u"md_views"_s);
    for (auto rows = db.executeQuery(views); rows.next();) {
        if (!rows.isNull(0) && !rows.isNull(1))
            metadata.tablesByView.insert(*rows.text(0), *rows.text(1));
    }
    return metadata;
}

MaybeText lookUp(const QString &key, MaybeText KVQMdEntity::*field) {
    const KVQMdEntity::Ptr entity = shared().snapshot().entities.value(key);
    return entity ? (*entity).*field : std::nullopt;
}

} // namespace

const EntityClass &KVQMdEntity::entityClass() {
    using namespace mapping;
    static const auto description = describe<KVQMdEntity>(
        "md_entities",
        {
            text("describedTableName", "db_table_name", &KVQMdEntity::describedTableName),
            text("modelClassBaseName", "model_class_base_name", &KVQMdEntity::modelClassBaseName),
            text("singularDisplayName", "singular_display_name", &KVQMdEntity::singularDisplayName),
            text("pluralDisplayName", "plural_display_name", &KVQMdEntity::pluralDisplayName),
            plain("isUpsync", "is_upsync", &KVQMdEntity::isUpsync),
        },
        {.singularJSONName = "md_entity"});
    return description;
}

void KVQEntityMetadata::resetMetadataDictionary() {
    shared().replace(currentEventDatabaseQueue().inDatabase(readMetadata));
}

MaybeText KVQEntityMetadata::singularDisplayNameForTableName(const QString &tableName) {
    return lookUp(tableName, &KVQMdEntity::singularDisplayName);
}

MaybeText KVQEntityMetadata::pluralDisplayNameForTableName(const QString &tableName) {
    return lookUp(tableName, &KVQMdEntity::pluralDisplayName);
}

MaybeText KVQEntityMetadata::modelClassNameForTableName(const QString &tableName) {
    return lookUp(tableName, &KVQMdEntity::modelClassBaseName);
}

const EntityClass *KVQEntityMetadata::modelClassForTableName(const QString &tableName) {
    const MaybeText name = modelClassNameForTableName(tableName);
    return name ? entityClassNamed(*name) : nullptr;
}

MaybeText KVQEntityMetadata::tableNameForClassName(const QString &className) {
    return lookUp(className, &KVQMdEntity::describedTableName);
}

QString KVQEntityMetadata::baseTableNameForTableName(const QString &tableName) {
    return shared().snapshot().tablesByView.value(tableName, tableName);
}

QStringList KVQEntityMetadata::viewsForTableName(const QString &tableName) {
    return shared().snapshot().tablesByView.keys(baseTableNameForTableName(tableName));
}

EntityPtr KVQEntityMetadata::entityWithTableName(const QString &tableName, const MaybeText &oid, KVQDatabase &db) {
    const EntityClass *modelClass = modelClassForTableName(tableName);
    if (!modelClass || !modelClass->inherits(LFEntity::entityClass()))
        return nullptr;
    return std::static_pointer_cast<LFEntity>(modelClass->findByOid(db, oid));
}

EntityPtr KVQEntityMetadata::entityWithTableName(const QString &tableName, const MaybeText &oid,
                                                 const KVQDatabaseQueue &queue) {
    return queue.inDatabase([&](KVQDatabase &db) { return entityWithTableName(tableName, oid, db); });
}

KVQEntityMetadata::AssetColumns KVQEntityMetadata::externalAssetColumnsForTable(const QString &tableName,
                                                                                const MaybeText &contentType) {
    const Rows rows = currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        return db.resultsForQuery(u"SELECT * FROM md_external_asset_columns WHERE table_name LIKE :table"
                                  " AND (:type IS NULL OR content_type LIKE :type) AND column_name IS NOT NULL"_s,
                                  {{"table", tableName}, {"type", contentType}});
    });
    AssetColumns columns;
    for (const auto &row : rows)
        columns.insert(row.value(u"column_name"_s).toText(), row);
    return columns;
}

KVQEntityMetadata::AssetColumns KVQEntityMetadata::imageColumnsForTable(const QString &tableName) {
    return externalAssetColumnsForTable(tableName, u"image"_s);
}

} // namespace qh
