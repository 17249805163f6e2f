/*
 * Sets, once per process, the environment variables that make Qt Quick and the web engine render
 * without a GPU; it has to run before either starts.
 */
#include "platform/WebEngineEnvironment.h"

#include <QByteArray>

#include <unistd.h>

namespace qh {

void prepareWebEngineEnvironment() {
    static const bool prepared = [] {
        qputenv("QT_QUICK_BACKEND", "software");
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu";
        // Chromium refuses to start as root with its sandbox on.
        if (geteuid() == 0)
            flags += " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
        return true;
    }();
    Q_UNUSED(prepared);
}

} // namespace qh
