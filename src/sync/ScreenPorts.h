#pragma once

#include "platform/Text.h"

// What code without widgets needs of the screens.

namespace qh {

/// Port: the navigator. Main thread only.
struct RouteOpener {
    virtual ~RouteOpener() = default;
    virtual bool isKvUrlMapped(const QString & /*url*/) { return false; }
    virtual void openUrl(const QString & /*url*/) {}
};

/// Port: the queue of alerts. Main thread only.
struct AlertPresenter {
    virtual ~AlertPresenter() = default;
    /// An alert whose only button is "OK".
    virtual void showAlert(const QString & /*title*/, const QString & /*message*/) {}
};

} // namespace qh
