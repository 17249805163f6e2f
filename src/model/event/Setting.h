#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// Which settings are meant: the application's, or those of the selected event.
enum class SettingsType { App, Event };

/// The event's while one is selected, else the application's.
SettingsType currentSettingsType();
/// "app" or "event".
QString typeString(SettingsType type);
QString settingTableNameForType(SettingsType type);
/// Empty for the event's settings while no event is selected.
KVQDatabaseQueue settingsDatabaseQueue(SettingsType type);

/// One named text. Everything here goes straight to the database; `KVQSettingsHelper` is the cached way in.
class Setting : public Entity<Setting, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    static Ptr newSettingWithType(SettingsType type);
    static Ptr settingForName(const QString &name, SettingsType type);
    /// Changes the value of the row of that name, which keeps its user mark, or makes a new row.
    static Ptr saveSettingValue(const QString &value, const QString &name, bool isUserSetting, SettingsType type);

    // These three read the current type, whichever class they are called on.
    static MaybeText settingValueForName(const QString &name);
    static std::optional<QDateTime> valueAsDateForName(const QString &name);
    static bool settingEnabledForKey(const QString &name);

    MaybeText attributeName;
    MaybeText attributeValue;
    /// "1" marks the user's own values, which outlive a replaced database and go with the user's data.
    MaybeText isUserSetting;

    virtual SettingsType type() const = 0;
    bool hasValidNameAndValue() const;
    bool settingEnabled() const;
    /// Replaces whatever row has this name.
    bool saveInDatabaseQueue(const KVQDatabaseQueue &queue, MaybeError *error = nullptr);
    QString description() const override;
};

class AppSetting : public Entity<AppSetting, Setting> {
public:
    static const EntityClass &entityClass();
    static KVQDatabaseQueue databaseQueue() { return settingsDatabaseQueue(SettingsType::App); }
    static Setting::Ptr settingForName(const QString &name) { return Setting::settingForName(name, SettingsType::App); }
    static Setting::Ptr saveSettingValue(const QString &value, const QString &name, bool isUserSetting) {
        return Setting::saveSettingValue(value, name, isUserSetting, SettingsType::App);
    }

    /// Whether the directory has events that only a search reveals.
    static bool hasHiddenEvents();
    static QColor appNavigationBarColor();
    static QColor appNavigationBarTextColor();

    SettingsType type() const override { return SettingsType::App; }
};

class EventSetting : public Entity<EventSetting, Setting> {
public:
    static const EntityClass &entityClass();
    static KVQDatabaseQueue databaseQueue() { return settingsDatabaseQueue(SettingsType::Event); }
    static Setting::Ptr settingForName(const QString &name) {
        return Setting::settingForName(name, SettingsType::Event);
    }
    static Setting::Ptr saveSettingValue(const QString &value, const QString &name, bool isUserSetting) {
        return Setting::saveSettingValue(value, name, isUserSetting, SettingsType::Event);
    }

    SettingsType type() const override { return SettingsType::Event; }
};

} // namespace qh
