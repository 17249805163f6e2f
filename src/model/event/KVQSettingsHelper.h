#pragma once

#include "model/event/Setting.h"

namespace qh {

/// The settings, through one cache for each type. Thread-safe, but never call it from a database job: its lock is
/// taken before the database's.
struct KVQSettingsHelper {
    /// The trimmed value; absent when nothing remains of it.
    static MaybeText settingValueForName(const QString &name, SettingsType type = currentSettingsType());
    static Setting::Ptr settingForName(const QString &name, SettingsType type = currentSettingsType());
    /// Absent unless the value is the text of a JSON object.
    static std::optional<Value::Object>
    dictionaryFromSettingValueJsonForSettingKey(const QString &key, SettingsType type = currentSettingsType());

    /// An empty value or key stores nothing.
    static void setValue(const MaybeText &value, const QString &key, bool isUserSetting = false,
                         SettingsType type = currentSettingsType());
    static void addSetting(Setting &setting);
    static void removeSettingForKey(const QString &key, SettingsType type = currentSettingsType());

    static void removeCachedSettingForKey(const QString &key, SettingsType type = currentSettingsType());
    /// Needed after selecting an event, and after anything else has written the table.
    static void reloadCacheForType(SettingsType type);
};

} // namespace qh
