#pragma once

#include "platform/Error.h"

namespace qh {

/// Screenshot mode: opens the routes of Documents/ScreenShotURLs.txt in turn, and keeps a picture of each screen under
/// the route's "screenShot" value. A name that is not a plain file name writes nothing. Main thread only.
struct KVQScreenShotHelper {
    static constexpr int kScreenShotDelay = 3;

    static QString createScreenShotFolder();
    /// Waits for the list to exist, and for each picture before it goes on.
    static void loadURLFileAndProcessScreenshots();
    /// Pictures the window after `kScreenShotDelay` seconds.
    static void takeScreenShotNamed(const QString &name);
    static void writeErrorMessage(const QString &message, const QString &name);
};

/// A screen's part in screenshot mode. Outside that mode, or without a name in the route, it does nothing.
class LFScreenShotOptions {
public:
    void lf_setupScreenShotOptions(const Value::Object &queryParams);
    /// Call it once the content is there.
    void lf_takeScreenShots() const;
    void lf_reportScreenShotError(const Error &error) const;

private:
    MaybeText m_screenShotFilename;
};

} // namespace qh
