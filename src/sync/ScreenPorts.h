#pragma once

#include "platform/Dispatch.h"
#include "platform/Text.h"

#include <QList>

// What code without widgets needs of the screens.

namespace qh {

/// Port: the navigator. Main thread only.
struct RouteOpener {
    virtual ~RouteOpener() = default;
    virtual bool isKvUrlMapped(const QString & /*url*/) { return false; }
    virtual void openUrl(const QString & /*url*/) {}
};

/// An alert, as code without widgets describes it.
struct AlertDescription {
    struct Choice {
        QString title;
        Job action{};
        bool isCancel = false;
    };

    QString title;
    QString message;
    QList<Choice> buttons{};
    MaybeText accessibilityIdentifier{};
};

/// Port: the queue of alerts. Main thread only.
struct AlertPresenter {
    virtual ~AlertPresenter() = default;
    /// An alert whose only button is "OK".
    virtual void showAlert(const QString & /*title*/, const QString & /*message*/) {}
    /// The completion may be empty. It follows the action of the button.
    virtual void presentAlert(const AlertDescription &, Job completion) {
        if (completion)
            completion();
    }
};

} // namespace qh
