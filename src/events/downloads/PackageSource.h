#pragma once

#include "events/downloads/KVQEventModule.h"

namespace qh {

/// The code, in `kUrlErrorDomain`, of a package that does not fit into the free storage.
inline constexpr int kDownloadErrorNotEnoughSpace = -3000;

/// Where an event's archives are to be had, for this device's scale, and where they wait to be unpacked.
class PackageSource {
public:
    /// What the server says of each archive, in bytes; 0 when it says nothing.
    struct Sizes {
        qint64 assets = 0;
        qint64 database = 0;
        qint64 theme = 0;
        qint64 iconPack = 0;
        qint64 themeGraphics = 0;

        /// From a list in the order of `urls`.
        static Sizes fromList(const QList<qint64> &sizes);
        /// Why the package should not be downloaded, if there is a reason.
        MaybeError obstacle(qint64 freeBytes) const;
    };

    explicit PackageSource(Event::Ptr event);

    /// One folder for each event, so that a paused download and the next one keep apart. Nothing for an oid that is
    /// unfit to name a folder.
    static MaybeText temporaryFolder(const QString &eventOid);

    /// Those to ask the size of. An archive that the event lacks has an empty one.
    QStringList urls() const;
    /// Gives the module a component for each archive. It is ready to download unless the event has no folder.
    void setupComponentsForEventModule(KVQEventModule &module, const Sizes &sizes) const;

private:
    QString packageUrl(const QString &key) const { return m_assetPackage[key].asText().value_or(QString()); }

    Event::Ptr m_event;
    Value m_assetPackage;
};

} // namespace qh
