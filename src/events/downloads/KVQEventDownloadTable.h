#pragma once

#include "events/downloads/KVQEventModule.h"

#include <QMap>

namespace qh {

/// Every unfinished download, by event oid. Main thread only.
class KVQEventDownloadTable {
public:
    QList<KVQEventModule::Ptr> modules() const { return m_modules.values(); }
    KVQEventModule::Ptr moduleForEventOid(const MaybeText &oid) const;
    /// An event that has a module keeps it, with its components.
    KVQEventModule::Ptr addModuleWithEvent(const Event::Ptr &event, ModuleStatus status);
    void removeModuleForEventOid(const QString &oid) { m_modules.remove(oid); }

    /// Stores the table in the application settings.
    void persistDownloadInfo() const;
    /// Adds, paused, the stored downloads that the table lacks.
    void restoreDownloadInfo();

private:
    QMap<QString, KVQEventModule::Ptr> m_modules;
};

} // namespace qh
