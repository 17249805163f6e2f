#pragma once

#include "sync/ScreenPorts.h"

#include <QStringList>

namespace qh::test {

/// Stands in for the navigator: `auto &routes = installPort<RouteOpener, RecordingRouteOpener>();`
struct RecordingRouteOpener : RouteOpener {
    bool isKvUrlMapped(const QString &url) override { return url.startsWith(u"kv://"); }
    void openUrl(const QString &url) override { opened.append(url); }

    QStringList opened;
};

struct RecordingAlertPresenter : AlertPresenter {
    void showAlert(const QString &title, const QString &) override { titles.append(title); }

    QStringList titles;
};

} // namespace qh::test
