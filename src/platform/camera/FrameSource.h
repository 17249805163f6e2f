#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

/// \file
/// All that the camera plugin and its users know of each other. The plugin links none of our libraries, so that the
/// multimedia stack is loaded by the first camera screen or scanner rather than at every start.

namespace qh {

enum class CameraPosition { Unspecified, Back, Front };
enum class FlashMode { Off, On, Auto };

struct CameraDevice {
    QByteArray id;
    QString description;
    CameraPosition position = CameraPosition::Unspecified;
};

/// Frames from a camera, or from pictures handed in through the same video sink that a camera fills. Used on the
/// main thread only, where its listener is also called.
class FrameSource {
public:
    /// The plugin's exported functions, of type `FrameSource *()`: the camera of this machine, and a fed source.
    static constexpr char kEntryPoint[] = "quillhavenCameraFrameSource";
    static constexpr char kFedEntryPoint[] = "quillhavenFedFrameSource";

    struct Listener {
        /// Each frame as it arrives; frames come while active only.
        std::function<void(const QImage &frame)> frame;
        std::function<void(bool active)> activeChanged;
        /// A camera that fails while in use, or cannot be started.
        std::function<void(const QString &message)> error;
    };

    /// The camera of this machine. With no camera, or when the plugin cannot be loaded, a source without devices
    /// that never starts.
    static std::unique_ptr<FrameSource> create();
    /// The source of a machine without a camera, whatever this one has.
    static std::unique_ptr<FrameSource> none();

    virtual ~FrameSource() = default;

    /// Replaces the listener; an empty one stops the calls.
    virtual void setListener(Listener listener) = 0;
    virtual QList<CameraDevice> devices() const = 0;
    /// Starts the device at that position, or the first one; false at once when there is none.
    virtual bool start(CameraPosition preferred) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    /// The position of the device in use, or of the one that `start` would pick.
    virtual CameraPosition position() const = 0;
    /// Changes to the device at the other position, keeping zoom and, where the new device has them, flash and
    /// focus; false when there is no other.
    virtual bool flip() = 0;

    /// 1 when the device cannot zoom.
    virtual qreal maximumZoom() const = 0;
    virtual qreal zoom() const = 0;
    /// Clamped to 1 and the maximum.
    virtual void setZoom(qreal factor) = 0;

    /// Of the device in use.
    virtual bool hasFlash() const = 0;
    virtual FlashMode flashMode() const = 0;
    virtual void setFlashMode(FlashMode mode) = 0;

    virtual bool canFocusAtPoint() const = 0;
    /// A point of the frame, each coordinate from 0 to 1.
    virtual void focusAt(QPointF point) = 0;
};

/// A source whose frames are pictures handed in, as tests and demos feed them, with the two devices of a phone: a
/// back one with a flash and focus at a point, and a front one without either.
class FedFrameSource : public FrameSource {
public:
    /// Null, and a log line, when the plugin cannot be loaded.
    static std::unique_ptr<FedFrameSource> create();

    /// Delivered as a frame while active, cropped to the zoom; ignored otherwise.
    virtual void push(const QImage &picture) = 0;
};

} // namespace qh
