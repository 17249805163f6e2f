#pragma once

#include "model/event/Event.h"
#include "platform/Error.h"

#include <memory>
#include <vector>

namespace qh {

/// The archives of an event's package.
enum class ComponentType { Database, Assets, ThemeGraphics, IconPack };
enum class ComponentStatus { Empty, Downloading, Paused, Failed, Complete };

enum class ModuleStatus {
    New = 0,
    Queued = 1,
    Paused = 2,
    /// Only for whoever shows a download; the queue takes it for new.
    Starting = 3,
    Downloading = 4,
    Unpacking = 5,
    Failed = 6,
    Installed = 7,
};

/// How far one archive had come, as it is stored. The counts are kept as decimal texts.
struct RangeInfo {
    quint64 rangeStart = 0;
    quint64 rangeLength = 0;
    bool skipOnResume = false;

    static RangeInfo fromDictionary(const Value &dictionary);
    Value::Object dictionary() const;
};

/// The download of one archive.
struct KVQEventModuleComponent {
    ComponentType component = ComponentType::Database;
    ComponentStatus status = ComponentStatus::Empty;
    MaybeError error;
    QString url;
    QString localTempPath;
    quint64 bytesWritten = 0;
    quint64 bytesExpected = 0;
};

/// The archives to install for one event. A path is empty when there is no such archive.
struct EventPackage {
    QString oid;
    QString databasePath{};
    QString assetsPath{};
    QString themesPath{};
    QString iconPath{};
    /// The URL that the archive came from, which names the folder for its contents.
    QString iconUrlPath{};
    QString themeGraphicsPath{};
    QString themeGraphicsUrlPath{};
};

/// The download of one event as a whole. Main thread only.
class KVQEventModule {
public:
    using Ptr = std::shared_ptr<KVQEventModule>;

    Event::Ptr event;
    ModuleStatus status = ModuleStatus::New;
    /// Whether it was paused along with everything else.
    bool isPaused = false;
    bool isPreviewEvent = false;
    /// Whether the event was registered without being on the device.
    bool isRegistered = false;
    bool isReadyToDownload = false;
    std::vector<KVQEventModuleComponent> components;

    QString eventOid() const;
    /// Null when there is none. Pointers and references hold until the next component is added.
    KVQEventModuleComponent *componentOfType(ComponentType type);
    const KVQEventModuleComponent *componentOfType(ComponentType type) const;
    /// The component of that type, added if need be.
    KVQEventModuleComponent &newComponentOfType(ComponentType type);

    /// From 0 to 1, over all components.
    float downloadProgress() const;
    std::optional<RangeInfo> rangeInfoForComponent(ComponentType type) const;
    /// The stored form of the database's and the assets' progress.
    Value::Object rangeInfo() const;
    void restoreComponents(const Value &rangeInfo);
    /// Nothing until the database archive has a file.
    std::optional<EventPackage> package() const;

    // The event carries the state of its download in memory, as its download flag.
    void stampDownloadFlag() const;
    void adoptDownloadFlag();
    /// Whether the flag says that the event is not on the device.
    bool downloadFlagIsNonLocal() const;
};

} // namespace qh
