#pragma once

#include <QSize>
#include <QString>

namespace qh {

/// The sizes of screen that layouts tell apart.
enum class ScreenClass { Phone35Inch, Phone4Inch, Phone47Inch, Phone55Inch, Tablet };

enum class Orientation { Portrait, Landscape };

/// The kind of device that the window stands for.
struct DeviceProfile {
    ScreenClass screenClass = ScreenClass::Phone47Inch;
    /// Pixels a point (1, 2 or 3). It picks the variant of downloaded pictures.
    int scale = 2;
    Orientation orientation = Orientation::Portrait;

    static DeviceProfile phone() { return {}; }
    static DeviceProfile tablet() { return {ScreenClass::Tablet, 2, Orientation::Landscape}; }
};

/// What the app knows about the device it runs on. Thread-safe.
class Device {
public:
    static DeviceProfile profile();
    static void setProfile(const DeviceProfile &profile);
    static void setOrientation(Orientation orientation);

    static ScreenClass screenClass() { return profile().screenClass; }
    static bool isTablet() { return screenClass() == ScreenClass::Tablet; }
    static bool isPhone() { return !isTablet(); }
    static int scale() { return profile().scale; }
    static Orientation orientation() { return profile().orientation; }
    static bool isLandscape() { return orientation() == Orientation::Landscape; }
    /// The screen's size in points, as currently turned.
    static QSize screenSize();

    /// "Phone" or "Tablet".
    static QString model();
    static QString systemVersion();
    /// The user's first language as a tag such as "en-US".
    static QString preferredLanguage();

    /// An upper-case UUID that is made on first use and stays with the home folder.
    static QString vendorId();
    /// The 64 hexadecimal digits by which the notification service knows this installation.
    static QString pushToken();
};

} // namespace qh
