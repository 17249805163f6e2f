/*
 * Turns an event's asset package, chosen for the device's scale, into download components on a
 * module. The addresses go out in a fixed order, the answered sizes are read back by the same
 * positions, and those sizes are then weighed against the free storage. The setup step fills in
 * only what a component still lacks, so running it again on a paused module keeps its file paths
 * and counts.
 */
#include "events/downloads/PackageSource.h"

#include "database/DatabasePaths.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Strings.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "platform/http/UrlError.h"

#include <QUrl>

#include <algorithm>

namespace qh {
namespace {

const QString kAssetsKey = u"url"_s;
const QString kIconPackKey = u"all_icon_packs_graphics_url"_s;
const QString kThemeGraphicsKey = u"all_event_themes_graphics_url"_s;

/// The server chooses the names, so one may be unusable, or the same as another archive's.
QString unusedPath(const KVQEventModule &module, const QString &folder, QString name) {
    const auto isFree = [&](const MaybeText &path) {
        return path && std::ranges::count(module.components, *path, &KVQEventModuleComponent::localTempPath) == 0;
    };
    // If two archives are both called a.zip, the second gets a fresh UUID name, so neither
    // overwrites the other.
    if (!isFree(childPath(folder, name)))
        name = UUIDString() + u".zip"_s;
    return *childPath(folder, name);
}

quint64 byteCount(double size) {
    // Clamping comes before the cast because converting a negative or too large double to an
    // unsigned integer is undefined; -5 becomes 0.
    return quint64(std::clamp(size, 0.0, 1e15));
}

} // namespace

PackageSource::Sizes PackageSource::Sizes::fromList(const QList<qint64> &sizes) {
    // A position beyond the end of a short list yields 0, which counts as unknown.
    return {sizes.value(0), sizes.value(1), sizes.value(2), sizes.value(3), sizes.value(4)};
}

MaybeError PackageSource::Sizes::obstacle(qint64 freeBytes) const {
    if (assets == 0)
        logWarn("No Assets found");
    if (theme == 0)
        logWarn("No Theme found");
    if (iconPack == 0)
        logWarn("No icon zip found");
    if (themeGraphics == 0)
        logWarn("No theme zip found");
    // Only a missing database size stops the download; the other zeros are merely logged.
    if (database == 0) {
        logError("No Event DB found (%llu bytes)", database);
        return urlError(kUrlErrorUnknown);
    }
    // Subtracting, since a sum of sizes from outside could overflow.
    for (const qint64 size : {assets, database, theme, iconPack, themeGraphics}) {
        // With 100 bytes free and sizes 60, 30 and 20, the remainder falls to 40, then 10, and the
        // third no longer fits.
        if (size > freeBytes)
            return Error{kUrlErrorDomain, kDownloadErrorNotEnoughSpace};
        freeBytes -= size;
    }
    return std::nullopt;
}

PackageSource::PackageSource(Event::Ptr event)
    : m_event(std::move(event)), m_assetPackage(m_event->assetPackages[stringWithScaledAssetPathString(u":size"_s)]) {}

MaybeText PackageSource::temporaryFolder(const QString &eventOid) {
    // The directory is looked up only to test the oid; its path is not used.
    if (!DatabasePaths::eventDirectory(eventOid))
        return std::nullopt;
    return childPath(Home::temporaryFolder() + u"/downloads"_s, eventOid);
}

QStringList PackageSource::urls() const {
    // Absent archives keep their place as empty strings, since Sizes::fromList goes by position.
    return {packageUrl(kAssetsKey), lf_coalesceString(m_event->databaseUrl), lf_coalesceString(m_event->themeUrl),
            packageUrl(kIconPackKey), packageUrl(kThemeGraphicsKey)};
}

void PackageSource::setupComponentsForEventModule(KVQEventModule &module, const Sizes &sizes) const {
    const MaybeText folder = temporaryFolder(module.eventOid());
    module.isReadyToDownload = folder.has_value();
    if (!folder)
        return;

    // A paused batch goes on with the files and the counts that it has.
    const auto setup = [&](ComponentType type, const QString &url, const QString &fileName, double size) {
        if (url.isEmpty())
            return;
        auto &component = module.newComponentOfType(type);
        component.url = url;
        if (component.localTempPath.isEmpty())
            component.localTempPath = unusedPath(module, *folder, fileName.isEmpty() ? QUrl(url).fileName() : fileName);
        if (component.bytesExpected == 0)
            component.bytesExpected = byteCount(size);
    };
    // The database and asset sizes come from the event, the other two from the server's answers.
    setup(ComponentType::Database, lf_coalesceString(m_event->databaseUrl), {}, m_event->databaseSize.value_or(0));
    setup(ComponentType::Assets, packageUrl(kAssetsKey), {}, m_assetPackage["size"].toReal());
    setup(ComponentType::IconPack, packageUrl(kIconPackKey), u"icon_pack.zip"_s, double(sizes.iconPack));
    setup(ComponentType::ThemeGraphics, packageUrl(kThemeGraphicsKey), u"theme_graphics.zip"_s,
          double(sizes.themeGraphics));
    std::erase_if(module.components, [](const auto &component) { return component.url.isEmpty(); });
}

} // namespace qh
