#include "model/event/KVQSettingsHelper.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQOidGenerator.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace qh {
namespace {

/// Holds the store's lock, and with it one type's cache: the values that have text, as they are stored.
class LockedCache {
public:
    explicit LockedCache(SettingsType type)
        : m_lock(store().mutex), m_values(type == SettingsType::App ? store().appValues : store().eventValues) {}

    QHash<QString, QString> *operator->() const { return &m_values; }

private:
    struct Store {
        std::recursive_mutex mutex;
        QHash<QString, QString> appValues, eventValues;
    };

    static Store &store() {
        static auto &store = *new Store;
        return store;
    }

    std::scoped_lock<std::recursive_mutex> m_lock;
    QHash<QString, QString> &m_values;
};

} // namespace

MaybeText KVQSettingsHelper::settingValueForName(const QString &name, SettingsType type) {
    if (name.isEmpty())
        return {};
    const LockedCache cache(type);
    if (!cache->contains(name)) {
        logVerbose("No cached setting found for key %@", name);
        const Setting::Ptr setting = Setting::settingForName(name, type);
        if (!setting || !setting->hasValidNameAndValue()) {
            logVerbose("Missed on %@ setting %@", typeString(type), name);
            return {};
        }
        cache->insert(name, *setting->attributeValue);
    }
    const QString value = cache->value(name).trimmed();
    return value.isEmpty() ? MaybeText() : value;
}

Setting::Ptr KVQSettingsHelper::settingForName(const QString &name, SettingsType type) {
    const LockedCache cache(type);
    settingValueForName(name, type);
    return Setting::settingForName(name, type);
}

std::optional<Value::Object> KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(const QString &key,
                                                                                            SettingsType type) {
    const MaybeText json = settingValueForName(key, type);
    return json ? objectFromJSONString(*json).asObject() : std::nullopt;
}

void KVQSettingsHelper::setValue(const MaybeText &value, const QString &key, bool isUserSetting, SettingsType type) {
    const Setting::Ptr setting = Setting::newSettingWithType(type);
    setting->oid = KVQOidGenerator::generateOidString();
    setting->attributeName = key;
    setting->attributeValue = value;
    setting->createdAt = setting->updatedAt = Clock::now();
    if (isUserSetting)
        setting->isUserSetting = u"1"_s;
    addSetting(*setting);
}

void KVQSettingsHelper::addSetting(Setting &setting) {
    if (!setting.hasValidNameAndValue())
        return;
    const LockedCache cache(setting.type());
    cache->insert(*setting.attributeName, *setting.attributeValue);
    setting.saveInDatabaseQueue(settingsDatabaseQueue(setting.type()));
}

void KVQSettingsHelper::removeSettingForKey(const QString &key, SettingsType type) {
    if (key.isEmpty())
        return;
    const LockedCache cache(type);
    cache->remove(key);
    KVQDatabaseQueryHelper::deleteFromTableName(settingTableNameForType(type), u"attribute_name"_s, key,
                                                settingsDatabaseQueue(type));
}

void KVQSettingsHelper::removeCachedSettingForKey(const QString &key, SettingsType type) {
    LockedCache(type)->remove(key);
}

void KVQSettingsHelper::reloadCacheForType(SettingsType type) {
    logDebug("reloaded settings cache for %@", typeString(type).toUpper());
    const LockedCache cache(type);
    cache->clear();
    const QString sql = u"SELECT attribute_name, attribute_value FROM "_s + settingTableNameForType(type);
    for (const Value::Object &row : KVQDatabaseQueryHelper::resultsForQuery(sql, settingsDatabaseQueue(type))) {
        if (const QString value = row[u"attribute_value"_s].toText(); !value.isEmpty())
            cache->insert(row[u"attribute_name"_s].toText(), value);
    }
}

} // namespace qh
