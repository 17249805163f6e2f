#pragma once

#include <chrono>
#include <functional>
#include <memory>

/// \file
/// All that the motion plugin and its users know of each other. The plugin links none of our libraries, so that the
/// sensor stack is loaded by the first screen that follows the device's tilt rather than at every start.

namespace qh {

/// One reading of the accelerometer along the device's axes (x to the right, y to the top, z out of the screen), in
/// units of gravity, as gravity pulls: a device lying face up reads z = -1.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
};

/// Readings of the device's accelerometer. Used on the main thread only, where the readings also arrive.
class MotionSource {
public:
    /// The plugin's exported function, of type `MotionSource *()`.
    static constexpr char kEntryPoint[] = "quillhavenMotionSource";

    using Reading = std::function<void(const Acceleration &)>;

    /// The accelerometer of this machine. Without one, or when the plugin cannot be loaded, a source that is not
    /// available and never reads.
    static std::unique_ptr<MotionSource> create();
    static std::unique_ptr<MotionSource> none();

    virtual ~MotionSource() = default;

    virtual bool isAvailable() const = 0;
    /// Readings about that often, to `reading`, until `stop`; false when the sensor cannot start.
    virtual bool start(std::chrono::milliseconds interval, Reading reading) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

/// An accelerometer whose readings are handed in, as tests and demos script them.
class ScriptedMotionSource final : public MotionSource {
public:
    bool isAvailable() const override { return true; }
    bool start(std::chrono::milliseconds interval, Reading reading) override;
    void stop() override;
    bool isActive() const override { return static_cast<bool>(m_reading); }

    /// The interval asked for by the last start.
    std::chrono::milliseconds interval() const { return m_interval; }
    /// Delivered at once while active; ignored otherwise.
    void push(const Acceleration &acceleration) const;

private:
    Reading m_reading;
    std::chrono::milliseconds m_interval{0};
};

} // namespace qh
