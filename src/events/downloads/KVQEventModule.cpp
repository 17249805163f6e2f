/*
 * Holds the state of one event's download and translates it to and from its stored forms.
 * Components are found or created by type, and their byte counts feed the overall progress and the
 * stored ranges. restoreComponents rebuilds components from those ranges, but takes the written
 * bytes from the files themselves. The event's download flag works likewise: stampDownloadFlag
 * writes it from the module's fields, and adoptDownloadFlag reads it back. package() gathers the
 * archive paths for installation.
 */
#include "events/downloads/KVQEventModule.h"

#include "foundation/strings/Strings.h"

#include <algorithm>

namespace qh {
namespace {

const QString kFlagPaused = u"paused"_s;
const QString kFlagUnpacking = u"unpacking"_s;
const QString kFlagPreview = u"preview"_s;
const QString kFlagNotLocal = u"noLo"_s;
const QString kFlagFailed = u"failed"_s;
const QString kPreviewFlagOn = u"1"_s;

// Only these two archives have stored ranges. rangeInfo and restoreComponents share the table, so
// both use the same keys.
constexpr std::pair<ComponentType, const char *> kStoredRanges[] = {{ComponentType::Database, "databaseRange"},
                                                                    {ComponentType::Assets, "assetsRange"}};

} // namespace

RangeInfo RangeInfo::fromDictionary(const Value &dictionary) {
    return {quint64(dictionary["bytesStart"].toInteger()), quint64(dictionary["bytesEnd"].toInteger()),
            dictionary["skipComponent"].toBool()};
}

// "bytesEnd" holds the full length, not the end of a remaining stretch: 400 of 1000 bytes become
// "400" and "1000".
Value::Object RangeInfo::dictionary() const {
    return {{"bytesStart", QString::number(rangeStart)},
            {"bytesEnd", QString::number(rangeLength)},
            {"skipComponent", skipOnResume}};
}

QString KVQEventModule::eventOid() const {
    return lf_coalesceString(event->oid);
}

const KVQEventModuleComponent *KVQEventModule::componentOfType(ComponentType type) const {
    const auto found = std::ranges::find(components, type, &KVQEventModuleComponent::component);
    return found == components.end() ? nullptr : &*found;
}

KVQEventModuleComponent *KVQEventModule::componentOfType(ComponentType type) {
    return const_cast<KVQEventModuleComponent *>(std::as_const(*this).componentOfType(type));
}

KVQEventModuleComponent &KVQEventModule::newComponentOfType(ComponentType type) {
    if (auto *existing = componentOfType(type))
        return *existing;
    components.emplace_back().component = type;
    return components.back();
}

// Sums bytes instead of averaging shares: 300 of 1000 and 100 of 200 give 400 / 1200, about 0.33.
// With nothing expected it is 0, and the cap holds it at 1 when more arrives than was announced.
float KVQEventModule::downloadProgress() const {
    double written = 0;
    double expected = 0;
    for (const auto &component : components) {
        written += double(component.bytesWritten);
        expected += double(component.bytesExpected);
    }
    return expected > 0 ? float(std::min(written / expected, 1.0)) : 0;
}

std::optional<RangeInfo> KVQEventModule::rangeInfoForComponent(ComponentType type) const {
    const auto *component = componentOfType(type);
    if (!component || component->url.isEmpty())
        return std::nullopt;
    return RangeInfo{component->bytesWritten, component->bytesExpected, component->status == ComponentStatus::Complete};
}

Value::Object KVQEventModule::rangeInfo() const {
    Value::Object info;
    RangeInfo total;
    // A component without a URL is left out of the entries and of the totals. 400 of 1000 and 50
    // of 500 bytes make 450 written of 1500.
    for (const auto &[type, key] : kStoredRanges) {
        if (const auto range = rangeInfoForComponent(type)) {
            info[key] = range->dictionary();
            total.rangeStart += range->rangeStart;
            total.rangeLength += range->rangeLength;
        }
    }
    info["totalDownloadSize"] = total.rangeLength;
    info["totalPreviouslyWritten"] = total.rangeStart;
    return info;
}

void KVQEventModule::restoreComponents(const Value &rangeInfo) {
    for (const auto &[type, key] : kStoredRanges) {
        if (!rangeInfo[key].isObject())
            continue;
        const RangeInfo range = RangeInfo::fromDictionary(rangeInfo[key]);
        auto &component = newComponentOfType(type);
        // The file decides how much has arrived, not the stored start. A missing file counts as 0
        // bytes.
        component.bytesWritten = quint64(QFileInfo(component.localTempPath).size());
        component.bytesExpected = range.rangeLength;
        // Out of 1000 bytes, a file of 400 is Paused, while one of 0 or of 1000 is Empty, unless
        // skipOnResume marks the component Complete.
        const bool isPartial = component.bytesWritten > 0 && component.bytesWritten < range.rangeLength;
        component.status = range.skipOnResume ? ComponentStatus::Complete
                           : isPartial        ? ComponentStatus::Paused
                                              : ComponentStatus::Empty;
    }
}

std::optional<EventPackage> KVQEventModule::package() const {
    const auto part = [this](ComponentType type) {
        const auto *component = componentOfType(type);
        return component ? *component : KVQEventModuleComponent();
    };
    if (part(ComponentType::Database).localTempPath.isEmpty())
        return std::nullopt;
    return EventPackage{.oid = eventOid(),
                        .databasePath = part(ComponentType::Database).localTempPath,
                        .assetsPath = part(ComponentType::Assets).localTempPath,
                        .iconPath = part(ComponentType::IconPack).localTempPath,
                        .iconUrlPath = part(ComponentType::IconPack).url,
                        .themeGraphicsPath = part(ComponentType::ThemeGraphics).localTempPath,
                        .themeGraphicsUrlPath = part(ComponentType::ThemeGraphics).url};
}

void KVQEventModule::stampDownloadFlag() const {
    // The first matching case wins, so a paused preview does not get the preview flag here;
    // previewFlag, set apart below, keeps the fact that it is one. If no case matches, the
    // download flag stays as it was.
    if (isPaused && status == ModuleStatus::Downloading) {
        event->downloadFlag = kFlagPaused;
        event->rangeInfo = rangeInfo();
    } else if (isPaused) {
        event->downloadFlag = status == ModuleStatus::Starting ? MaybeText() : kFlagUnpacking;
    } else if (isPreviewEvent) {
        event->downloadFlag = kFlagPreview;
    } else if (isRegistered) {
        event->downloadFlag = kFlagNotLocal;
    }
    if (isPreviewEvent)
        event->previewFlag = kPreviewFlagOn;
}

void KVQEventModule::adoptDownloadFlag() {
    const MaybeText &flag = event->downloadFlag;
    // These fields are only switched on here, so a module that is added again keeps what it knew.
    isRegistered |= flag == kFlagNotLocal;
    isPaused |= flag == kFlagPaused;
    isPreviewEvent |= flag == kFlagPreview || event->previewFlag == kPreviewFlagOn;
    if (flag == kFlagFailed)
        status = ModuleStatus::Failed;
}

bool KVQEventModule::downloadFlagIsNonLocal() const {
    const MaybeText &flag = event->downloadFlag;
    return flag == kFlagNotLocal || flag == kFlagPreview || flag == kFlagFailed;
}

} // namespace qh
