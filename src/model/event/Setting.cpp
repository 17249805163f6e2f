#include "model/event/Setting.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "foundation/ColorText.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Format.h"

namespace qh {
namespace {

const QColor kDefaultBarColor(0, 73, 129);
const QColor kDefaultBarTextColor(85, 85, 85);

const EntityClass &classOfType(SettingsType type) {
    return type == SettingsType::App ? AppSetting::entityClass() : EventSetting::entityClass();
}

Value appValue(const QString &name) {
    return KVQSettingsHelper::settingValueForName(name, SettingsType::App);
}

QColor appColor(const QString &name, const QColor &fallback) {
    const MaybeText text = appValue(name).asText();
    return text ? colorWithRGBString(*text).value_or(fallback) : fallback;
}

} // namespace

SettingsType currentSettingsType() {
    return Event::selectedEvent() ? SettingsType::Event : SettingsType::App;
}

QString typeString(SettingsType type) {
    return type == SettingsType::App ? u"app"_s : u"event"_s;
}

QString settingTableNameForType(SettingsType type) {
    return classOfType(type).dbTableName();
}

KVQDatabaseQueue settingsDatabaseQueue(SettingsType type) {
    return type == SettingsType::App ? applicationDatabaseQueue() : currentEventDatabaseQueue();
}

const EntityClass &Setting::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Setting>("", {
                                  text("attributeName", "attribute_name", &Setting::attributeName),
                                  plain("attributeValue", "attribute_value", &Setting::attributeValue),
                                  text("isUserSetting", "is_user_setting", &Setting::isUserSetting),
                              });
    return description;
}

Setting::Ptr Setting::newSettingWithType(SettingsType type) {
    return std::static_pointer_cast<Setting>(classOfType(type).newObject());
}

Setting::Ptr Setting::settingForName(const QString &name, SettingsType type) {
    return settingsDatabaseQueue(type).inDatabase([&](KVQDatabase &db) {
        return objectsAs<Setting>(classOfType(type).findObjects(db, {{"attributeName", name}})).value(0);
    });
}

Setting::Ptr Setting::saveSettingValue(const QString &value, const QString &name, bool isUserSetting,
                                       SettingsType type) {
    Ptr setting = settingForName(name, type);
    if (!setting) {
        setting = newSettingWithType(type);
        setting->oid = KVQOidGenerator::generateOidString();
        setting->attributeName = name;
        setting->isUserSetting = QString::number(isUserSetting);
    }
    setting->attributeValue = value;
    setting->saveInDatabaseQueue(settingsDatabaseQueue(type));
    return setting;
}

MaybeText Setting::settingValueForName(const QString &name) {
    const Ptr setting = settingForName(name, currentSettingsType());
    return setting ? setting->attributeValue : std::nullopt;
}

std::optional<QDateTime> Setting::valueAsDateForName(const QString &name) {
    return KVQDateHelper::dateFromDbString(settingValueForName(name));
}

bool Setting::settingEnabledForKey(const QString &name) {
    return Value(settingValueForName(name)).toBool();
}

bool Setting::hasValidNameAndValue() const {
    return lf_hasText(attributeName) && lf_hasText(attributeValue);
}

bool Setting::settingEnabled() const {
    return Value(attributeValue).toBool();
}

bool Setting::saveInDatabaseQueue(const KVQDatabaseQueue &queue, MaybeError *error) {
    return queue.inTransaction([&](KVQDatabase &db, bool &rollback) {
        db.executeUpdate(u"DELETE FROM %1 WHERE attribute_name = :name"_s.arg(dbTableName()),
                         {{"name", attributeName}});
        rollback = !saveInDatabase(db, error);
    });
}

QString Setting::description() const {
    // The user's values include tokens, and descriptions end up in logs.
    return formatText("%@ %@:%@", Entity::description(), attributeName,
                      isUserSetting == u"1"_s ? u"<private>"_s : attributeValue);
}

const EntityClass &AppSetting::entityClass() {
    static const auto description = describe<AppSetting>("app_settings", {}, {.singularJSONName = "app_setting"});
    return description;
}

bool AppSetting::hasHiddenEvents() {
    return appValue(u"hasHiddenPublicEvents"_s).toBool() || appValue(u"hasHiddenPreviewEvents"_s).toBool();
}

QColor AppSetting::appNavigationBarColor() {
    return appColor(u"appNavigationBarColor"_s, kDefaultBarColor);
}

QColor AppSetting::appNavigationBarTextColor() {
    return appColor(u"appNavigationBarTextColor"_s, kDefaultBarTextColor);
}

const EntityClass &EventSetting::entityClass() {
    static const auto description = describe<EventSetting>("event_settings", {}, {.singularJSONName = "event_setting"});
    return description;
}

} // namespace qh
