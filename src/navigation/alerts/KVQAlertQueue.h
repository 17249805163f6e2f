#pragma once

#include "kit/overlays/Alert.h"
#include "platform/Timer.h"

namespace qh {

/// Shows the app's alerts one at a time, in order, with a pause after each.
class KVQAlertQueue {
public:
    static constexpr Seconds kPause{0.9};

    static KVQAlertQueue &sharedInstance();

    /// From any thread.
    void enqueueAlertView(AlertPtr alert);

private:
    void popAlertViewQueue();

    QList<AlertPtr> m_alertViewQueue;
    bool m_displayingAlert = false;
    Connection m_dismissal;
    Timer m_pause;
};

// All of these may be called from any thread. Actions and completions run on the main thread.

/// An alert without buttons.
AlertPtr lf_alertWithTitle(const QString &title, const QString &message);
/// An alert with one button, "OK" when its title is empty.
AlertPtr lf_alertViewWithTitle(const QString &title, const QString &message, const QString &buttonTitle,
                               Job completion = {});

void lf_enqueue(const AlertPtr &alert);
/// The completion follows the button's own action.
void lf_enqueueWithCompletion(const AlertPtr &alert, Job completion);
void lf_enqueueAlertWithTitle(const QString &title, const QString &message, const QString &buttonTitle,
                              Job completion = {});
/// Queues an alert with an OK button.
void KVQPopup(const QString &title, const QString &message, Job completion = {});
/// Answers whether the device is online and, when it is not, asks the user to check its connection.
bool KVQRequireConnection();

} // namespace qh
