// The accelerometer over Qt Sensors.

#include "platform/motion/MotionSource.h"

#include <QAccelerometer>

using namespace Qt::StringLiterals;

namespace qh {
namespace {

constexpr double kStandardGravity = 9.80665;

/// The first backend that is a sensor: Qt's dummy one, which answers where there is none, reads nothing real.
QByteArray sensorIdentifier() {
    for (const QByteArray &identifier : QSensor::sensorsForType(QAccelerometer::sensorType)) {
        if (!identifier.startsWith("dummy."))
            return identifier;
    }
    return {};
}

class SensorsMotionSource final : public MotionSource {
public:
    SensorsMotionSource() {
        const QByteArray identifier = sensorIdentifier();
        if (identifier.isEmpty())
            return;
        m_sensor.setIdentifier(identifier);
        // With gravity, as a device held still reads it.
        m_sensor.setAccelerationMode(QAccelerometer::Combined);
        m_available = m_sensor.connectToBackend();
        QObject::connect(&m_sensor, &QAccelerometer::readingChanged, [this] {
            const QAccelerometerReading *reading = m_sensor.reading();
            if (!reading || !m_reading)
                return;
            // Qt reads the force that holds the device up; ours is the pull of gravity.
            m_reading(
                {-reading->x() / kStandardGravity, -reading->y() / kStandardGravity, -reading->z() / kStandardGravity});
        });
    }

    bool isAvailable() const override { return m_available; }

    bool start(std::chrono::milliseconds interval, Reading reading) override {
        if (!m_available)
            return false;
        m_reading = std::move(reading);
        m_sensor.setDataRate(interval.count() > 0 ? int(1000 / interval.count()) : 0);
        if (!m_sensor.start())
            m_reading = nullptr;
        return m_sensor.isActive();
    }

    void stop() override {
        m_sensor.stop();
        m_reading = nullptr;
    }

    bool isActive() const override { return m_sensor.isActive(); }

private:
    QAccelerometer m_sensor;
    bool m_available = false;
    Reading m_reading;
};

} // namespace
} // namespace qh

extern "C" Q_DECL_EXPORT qh::MotionSource *quillhavenMotionSource() {
    return new qh::SensorsMotionSource;
}
