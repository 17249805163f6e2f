// The frame sources over Qt Multimedia: the machine's camera, and pictures pushed through a video sink.

#include "platform/camera/FrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace qh {
namespace {

CameraPosition positionOf(QCameraDevice::Position position) {
    switch (position) {
    case QCameraDevice::BackFace:
        return CameraPosition::Back;
    case QCameraDevice::FrontFace:
        return CameraPosition::Front;
    default:
        return CameraPosition::Unspecified;
    }
}

// `Unspecified` leads to `Front`, just as `Back` does.
CameraPosition opposite(CameraPosition position) {
    return position == CameraPosition::Front ? CameraPosition::Back : CameraPosition::Front;
}

/// The index of the device at that position, else the first; -1 when there is none.
int pick(const QList<CameraDevice> &devices, CameraPosition preferred) {
    // Takes the first match. With two devices of unspecified position and `Back` preferred,
    // nothing matches and index 0 is used.
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const CameraDevice &device) { return device.position == preferred; });
    if (found != devices.end())
        return int(found - devices.begin());
    return devices.isEmpty() ? -1 : 0;
}

/// What both sources share: the sink whose frames reach the listener, and the settings that outlive a device.
class SinkFrames {
public:
    /// `shape` is what a frame becomes before it is handed on.
    explicit SinkFrames(std::function<QImage(QImage)> shape = {}) : m_shape(std::move(shape)) {
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &context, [this](const QVideoFrame &frame) {
            // Tested before the conversion to an image, so that frames nobody wants cost little.
            if (!active || !listener.frame || !frame.isValid())
                return;
            const QImage image = m_shape ? m_shape(frame.toImage()) : frame.toImage();
            if (!image.isNull())
                listener.frame(image);
        });
    }

    void setActive(bool value) {
        // Only a real change reaches the listener, so stopping a stopped source is silent.
        if (value == active)
            return;
        active = value;
        if (listener.activeChanged)
            listener.activeChanged(value);
    }
    void report(const QString &message) const {
        if (listener.error)
            listener.error(message);
    }

    // The receiver of the connections, which lets `CameraSource::stop` cut all those of a camera
    // in one call.
    QObject context;
    QVideoSink sink;
    FrameSource::Listener listener;
    bool active = false;
    // Zoom, flash and focus hold what was asked for, and live here so that they survive a change
    // of camera.
    qreal zoom = 1;
    FlashMode flash = FlashMode::Off;
    std::optional<QPointF> focus;

private:
    std::function<QImage(QImage)> m_shape;
};

// `m_camera` exists only from `use` to `stop`; without it, the getters answer as for a device with
// no zoom, flash or focus.
class CameraSource final : public FrameSource {
public:
    ~CameraSource() override {
        // Cleared first, so that the `stop` below does not call a listener during destruction.
        m_frames.listener = {};
        stop();
    }

    void setListener(Listener listener) override { m_frames.listener = std::move(listener); }
    bool isActive() const override { return m_frames.active; }

    QList<CameraDevice> devices() const override {
        QList<CameraDevice> result;
        for (const QCameraDevice &device : QMediaDevices::videoInputs())
            result.append({device.id(), device.description(), positionOf(device.position())});
        return result;
    }

    bool start(CameraPosition preferred) override {
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        // The index also fits `inputs`, because `devices` lists the same inputs in the same order.
        const int index = pick(devices(), preferred);
        if (index < 0)
            return false;
        use(inputs.at(index));
        // Says that a device was chosen, not that it runs: a failure to start goes to the
        // listener's `error`.
        return true;
    }

    void stop() override {
        if (m_camera) {
            // Disconnected first, so that the camera's own signals no longer arrive and the change
            // is reported once, by the last line. The session then lets go of the camera before it
            // is destroyed.
            m_camera->disconnect(&m_frames.context);
            m_camera->stop();
            m_session->setCamera(nullptr);
            m_camera.reset();
        }
        m_frames.setActive(false);
    }

    CameraPosition position() const override {
        if (m_camera)
            return positionOf(m_camera->cameraDevice().position());
        const QList<CameraDevice> all = devices();
        const int index = pick(all, CameraPosition::Back);
        return index < 0 ? CameraPosition::Unspecified : all.at(index).position;
    }

    bool flip() override {
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        const CameraPosition wanted = opposite(position());
        const auto other = std::find_if(inputs.begin(), inputs.end(), [&](const QCameraDevice &device) {
            return positionOf(device.position()) == wanted;
        });
        // Unlike `start`, this accepts no other device instead: with a back camera alone it
        // returns false and leaves that camera as it was.
        if (other == inputs.end())
            return false;
        use(*other);
        return true;
    }

    // The floor of 1 keeps the upper bound from falling below the lower one, which `std::clamp`
    // requires.
    qreal maximumZoom() const override { return m_camera ? std::max<qreal>(1, m_camera->maximumZoomFactor()) : 1; }
    qreal zoom() const override { return m_frames.zoom; }
    void setZoom(qreal factor) override {
        // With a maximum of 4, a factor of 10 becomes 4. Without a camera the maximum is 1, so any
        // factor becomes 1.
        m_frames.zoom = std::clamp<qreal>(factor, 1, maximumZoom());
        if (m_camera)
            m_camera->setZoomFactor(float(m_frames.zoom));
    }

    bool hasFlash() const override { return m_camera && m_camera->isFlashModeSupported(QCamera::FlashOn); }
    // The stored mode is untouched by a device without a flash, and shows again once one with a
    // flash is in use.
    FlashMode flashMode() const override { return hasFlash() ? m_frames.flash : FlashMode::Off; }
    void setFlashMode(FlashMode mode) override {
        m_frames.flash = mode;
        applyFlash();
    }

    bool canFocusAtPoint() const override {
        return m_camera && m_camera->isFocusModeSupported(QCamera::FocusModeAuto) &&
               (m_camera->supportedFeatures() & QCamera::Feature::CustomFocusPoint);
    }
    void focusAt(QPointF point) override {
        // Kept even when it cannot be applied now; `use` tries it on the next device.
        m_frames.focus = point;
        applyFocus();
    }

private:
    /// Changes to that device and gives it the settings of the last one, as far as it has them.
    void use(const QCameraDevice &device) {
        // The old device goes first, so a change of running cameras is reported as inactive and
        // then active.
        stop();
        m_camera = std::make_unique<QCamera>(device);
        // Activity follows the camera's own signal rather than the call to `start`, which may take
        // effect later or fail.
        QObject::connect(m_camera.get(), &QCamera::activeChanged, &m_frames.context,
                         [this](bool active) { m_frames.setActive(active); });
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, &m_frames.context,
                         [this](QCamera::Error, const QString &message) { m_frames.report(message); });
        if (!m_session) {
            m_session = std::make_unique<QMediaCaptureSession>();
            m_session->setVideoSink(&m_frames.sink);
        }
        m_session->setCamera(m_camera.get());
        // An error raised while the camera was being constructed came before the connection above,
        // so it is read here.
        if (m_camera->error() != QCamera::NoError) {
            m_frames.report(m_camera->errorString());
            return;
        }
        // A zoom of 3 on a device that reaches 2 becomes 2, and stays 2 on changing back.
        m_frames.zoom = std::clamp<qreal>(m_frames.zoom, 1, maximumZoom());
        m_camera->setZoomFactor(float(m_frames.zoom));
        applyFlash();
        applyFocus();
        m_camera->start();
    }

    void applyFlash() {
        if (!m_camera)
            return;
        const QCamera::FlashMode mode = m_frames.flash == FlashMode::On     ? QCamera::FlashOn
                                        : m_frames.flash == FlashMode::Auto ? QCamera::FlashAuto
                                                                            : QCamera::FlashOff;
        // An unsupported mode falls back to off for this device only; `m_frames.flash` keeps the
        // wish.
        m_camera->setFlashMode(m_camera->isFlashModeSupported(mode) ? mode : QCamera::FlashOff);
    }

    void applyFocus() {
        if (!m_camera || !m_frames.focus || !canFocusAtPoint())
            return;
        m_camera->setFocusMode(QCamera::FocusModeAuto);
        m_camera->setCustomFocusPoint(*m_frames.focus);
    }

    // Declared first and so destroyed last: the session and the camera are gone before the sink
    // they feed.
    SinkFrames m_frames;
    /// Made for the first device: where there is none, making it only has the media framework complain on the console.
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
};

class FedSource final : public FedFrameSource {
public:
    FedSource() : m_frames([this](QImage image) { return cropToZoom(std::move(image)); }) {}

    void setListener(Listener listener) override { m_frames.listener = std::move(listener); }
    QList<CameraDevice> devices() const override {
        return {{"fed-back", u"Back Camera"_s, CameraPosition::Back},
                {"fed-front", u"Front Camera"_s, CameraPosition::Front}};
    }
    bool start(CameraPosition preferred) override {
        // `Unspecified` counts as `Back`.
        m_position = preferred == CameraPosition::Front ? CameraPosition::Front : CameraPosition::Back;
        m_frames.setActive(true);
        return true;
    }
    void stop() override { m_frames.setActive(false); }
    bool isActive() const override { return m_frames.active; }
    CameraPosition position() const override { return m_position; }
    bool flip() override {
        // Changes the position only: the source stays active or inactive, and the settings are
        // kept.
        m_position = opposite(m_position);
        return true;
    }
    qreal maximumZoom() const override { return 4; }
    qreal zoom() const override { return m_frames.zoom; }
    void setZoom(qreal factor) override { m_frames.zoom = std::clamp<qreal>(factor, 1, maximumZoom()); }
    /// Only the back device has a flash and focuses at a point, as on most phones.
    bool hasFlash() const override { return m_position == CameraPosition::Back; }
    FlashMode flashMode() const override { return hasFlash() ? m_frames.flash : FlashMode::Off; }
    void setFlashMode(FlashMode mode) override { m_frames.flash = mode; }
    bool canFocusAtPoint() const override { return m_position == CameraPosition::Back; }
    void focusAt(QPointF point) override { m_frames.focus = point; }

    void push(const QImage &picture) override {
        if (!m_frames.active || picture.isNull())
            return;
        // Qt 6.4 makes no frame from an image, so the pixels are copied into one as a camera would hand them.
        const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
        // On a little-endian machine an ARGB32 pixel lies in memory as blue, green, red, alpha,
        // which is this format, so the bytes can be copied unchanged.
        QVideoFrame frame(QVideoFrameFormat(pixels.size(), QVideoFrameFormat::Format_BGRA8888));
        if (!frame.map(QVideoFrame::WriteOnly))
            return;
        // The two may pad their rows differently, so rows are copied one by one at the shorter
        // length. Three pixels take 12 bytes; if the frame pads its rows to 16, 12 are copied and
        // the next row starts at 16.
        const qsizetype rowBytes = std::min<qsizetype>(pixels.bytesPerLine(), frame.bytesPerLine(0));
        for (int y = 0; y < pixels.height(); ++y)
            std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), pixels.constScanLine(y), size_t(rowBytes));
        // Ends the write access before the frame is handed on to be read.
        frame.unmap();
        // The sink's signal leads back to `SinkFrames`, which crops the picture and calls the
        // listener.
        m_frames.sink.setVideoFrame(frame);
    }

private:
    QImage cropToZoom(QImage image) const {
        if (m_frames.zoom <= 1)
            return image;
        // A picture of 400 by 200 at zoom 2 gives 200 by 100 from the origin (100, 50): the
        // middle, not scaled up again.
        const QSizeF size = QSizeF(image.size()) / m_frames.zoom;
        const QPointF origin((image.width() - size.width()) / 2, (image.height() - size.height()) / 2);
        return image.copy(QRectF(origin, size).toRect());
    }

    SinkFrames m_frames;
    CameraPosition m_position = CameraPosition::Back;
};

} // namespace
} // namespace qh

// The name must match `FrameSource::kEntryPoint`, by which it is resolved. The caller owns the
// result.
extern "C" Q_DECL_EXPORT qh::FrameSource *quillhavenCameraFrameSource() {
    return new qh::CameraSource;
}

// Must match `kFedEntryPoint`. It returns the base type, so that both entry points share one
// signature, and `FedFrameSource::create` casts it back.
extern "C" Q_DECL_EXPORT qh::FrameSource *quillhavenFedFrameSource() {
    return new qh::FedSource;
}
