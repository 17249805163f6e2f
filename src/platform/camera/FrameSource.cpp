/*
 * Loads the camera plugin at run time and hands out frame sources made by its exported functions.
 * Each `create` resolves its function once and keeps the result for the life of the process, so a
 * failed load is not tried again. Without the plugin, the camera path falls back to an inert
 * source, while the fed path returns null.
 */
#include "platform/camera/FrameSource.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace qh {
namespace {

using Factory = FrameSource *(*)();

/// A machine without a camera, or without the plugin.
class NoCamera final : public FrameSource {
public:
    void setListener(Listener) override {}
    QList<CameraDevice> devices() const override { return {}; }
    bool start(CameraPosition) override { return false; }
    void stop() override {}
    bool isActive() const override { return false; }
    CameraPosition position() const override { return CameraPosition::Unspecified; }
    bool flip() override { return false; }
    qreal maximumZoom() const override { return 1; }
    qreal zoom() const override { return 1; }
    void setZoom(qreal) override {}
    bool hasFlash() const override { return false; }
    FlashMode flashMode() const override { return FlashMode::Off; }
    void setFlashMode(FlashMode) override {}
    bool canFocusAtPoint() const override { return false; }
    void focusAt(QPointF) override {}
};

Factory resolve(const char *entryPoint) {
    // The name has no suffix, since QLibrary adds the platform's own. Destroying this object does
    // not unload the library, so the returned pointer stays valid.
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_camera"_s);
    const auto factory = reinterpret_cast<Factory>(plugin.resolve(entryPoint));
    if (!factory)
        logError("Could not load the camera: %@", plugin.errorString());
    return factory;
}

} // namespace

std::unique_ptr<FrameSource> FrameSource::create() {
    static const Factory factory = resolve(kEntryPoint);
    auto source = factory ? std::unique_ptr<FrameSource>(factory()) : none();
    if (source->devices().isEmpty()) {
        // Reached both without the plugin and without a camera; the flag limits the message to one
        // for each process.
        static std::once_flag said;
        std::call_once(said, [] { logInfo("This machine has no camera; codes and photos come from pictures only."); });
    }
    return source;
}

std::unique_ptr<FrameSource> FrameSource::none() {
    return std::make_unique<NoCamera>();
}

std::unique_ptr<FedFrameSource> FedFrameSource::create() {
    static const Factory factory = resolve(kFedEntryPoint);
    // The cast holds because this entry point builds a `FedFrameSource`.
    return std::unique_ptr<FedFrameSource>(factory ? static_cast<FedFrameSource *>(factory()) : nullptr);
}

} // namespace qh
