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
    void showAlert(const QString &title, const QString &message) override {
        titles.append(title);
        messages.append(message);
    }
    /// It is dismissed at once, without a button.
    void presentAlert(const AlertDescription &alert, Job completion) override {
        titles.append(alert.title);
        presented.append(alert);
        AlertPresenter::presentAlert(alert, completion);
    }

    QStringList titles;
    /// Those of `showAlert`.
    QStringList messages;
    QList<AlertDescription> presented;
};

} // namespace qh::test
