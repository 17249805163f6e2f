#pragma once

#include "platform/Port.h"
#include "platform/UrlOpener.h"

#include <QStringList>

namespace qh::test {

/// Stands in for the desktop: `auto &opener = installPort<UrlOpener, RecordingUrlOpener>();`
struct RecordingUrlOpener : UrlOpener {
    bool canOpenUrl(const QString &url) override { return schemes.contains(url.section(u':', 0, 0)); }
    bool openUrl(const QString &url) override {
        if (canOpenUrl(url))
            opened.append(url);
        return canOpenUrl(url);
    }

    QStringList schemes{"http", "https", "mailto", "tel"};
    QStringList opened;
};

} // namespace qh::test
