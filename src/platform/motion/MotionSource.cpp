/*
 * Makes accelerometer sources through a function that the motion plugin exports, or one that is
 * never available when the plugin does not load. The scripted source uses its stored callback as
 * its active state: starting sets it, stopping empties it, and readings pushed in between go
 * straight through.
 */
#include "platform/motion/MotionSource.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace qh {
namespace {

using Factory = MotionSource *(*)();

/// A machine without an accelerometer, or without the plugin.
class NoMotion final : public MotionSource {
public:
    bool isAvailable() const override { return false; }
    bool start(std::chrono::milliseconds, Reading) override { return false; }
    void stop() override {}
    bool isActive() const override { return false; }
};

Factory resolve() {
    // Destroying a QLibrary does not unload it, so the resolved function stays valid after this
    // returns.
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_motion"_s);
    const auto factory = reinterpret_cast<Factory>(plugin.resolve(MotionSource::kEntryPoint));
    if (!factory)
        logError("Could not load the motion sensors: %@", plugin.errorString());
    return factory;
}

} // namespace

std::unique_ptr<MotionSource> MotionSource::create() {
    // Resolved once for the process. A failure is kept too, so it is logged once and not tried
    // again.
    static const Factory factory = resolve();
    if (factory)
        return std::unique_ptr<MotionSource>(factory());
    return none();
}

std::unique_ptr<MotionSource> MotionSource::none() {
    return std::make_unique<NoMotion>();
}

bool ScriptedMotionSource::start(std::chrono::milliseconds interval, Reading reading) {
    m_interval = interval;
    m_reading = std::move(reading);
    return true;
}

void ScriptedMotionSource::stop() {
    m_reading = nullptr;
}

void ScriptedMotionSource::push(const Acceleration &acceleration) const {
    if (m_reading)
        m_reading(acceleration);
}

} // namespace qh
