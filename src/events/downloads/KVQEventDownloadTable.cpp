/*
 * Keeps the unfinished downloads in memory by event oid and carries them across restarts as JSON
 * in one application setting. Storing stamps each event's flag and writes its ranges; restoring
 * looks each stored event up in the application database and adds it, paused, through the same
 * method that adds new downloads.
 */
#include "events/downloads/KVQEventDownloadTable.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Log.h"

namespace qh {
namespace {

const QString kDownloadInfoSetting = u"downloadInfo"_s;

} // namespace

KVQEventModule::Ptr KVQEventDownloadTable::moduleForEventOid(const MaybeText &oid) const {
    return oid ? m_modules.value(*oid) : nullptr;
}

KVQEventModule::Ptr KVQEventDownloadTable::addModuleWithEvent(const Event::Ptr &event, ModuleStatus status) {
    if (!event)
        return nullptr;
    KVQEventModule::Ptr &module = m_modules[lf_coalesceString(event->oid)];
    if (!module)
        module = std::make_shared<KVQEventModule>();
    module->event = event;
    // The status is set before adoptDownloadFlag runs, which may replace it with Failed.
    module->status = status;
    module->adoptDownloadFlag();
    module->restoreComponents(event->rangeInfo);
    return module;
}

void KVQEventDownloadTable::persistDownloadInfo() const {
    Value::Array entries;
    for (const auto &module : m_modules) {
        module->stampDownloadFlag();
        entries.append(Value::Object{{"oid", module->eventOid()}, {"rangeInfo", module->rangeInfo()}});
    }
    KVQSettingsHelper::setValue(stringWithJsonObject(entries), kDownloadInfoSetting, true, SettingsType::App);
}

void KVQEventDownloadTable::restoreDownloadInfo() {
    const Setting::Ptr setting = AppSetting::settingForName(kDownloadInfoSetting);
    if (!setting || !lf_hasText(setting->attributeValue))
        return;
    for (const Value &entry : objectFromJSONString(*setting->attributeValue).toArray()) {
        const MaybeText oid = entry["oid"].asText();
        // A module already in the table keeps its current progress and status.
        if (moduleForEventOid(oid))
            continue;
        logDebug("Resuming downloads for event: %@", oid);
        // An entry whose event is no longer in the database is passed over.
        if (const Event::Ptr event = Event::findInDatabaseQueue(applicationDatabaseQueue(), oid)) {
            event->rangeInfo = entry["rangeInfo"];
            addModuleWithEvent(event, ModuleStatus::Paused);
        }
    }
}

} // namespace qh
