/*
 * Puts alerts from any thread into one line and shows them singly. Enqueueing moves to the main
 * queue, appends there and tries to pop; each dismissal starts a pause, and the end of the pause
 * pops again. The displaying flag covers the showing and the pause together, so it alone decides
 * whether a pop may go ahead. The free functions build alerts and hand them to the shared queue.
 */
#include "navigation/alerts/KVQAlertQueue.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Text.h"
#include "platform/http/Reachability.h"

namespace qh {

KVQAlertQueue &KVQAlertQueue::sharedInstance() {
    // Never deleted, so the jobs and callbacks that capture `this` cannot outlive it. The static
    // is initialised once even if two threads ask first.
    static auto &queue = *new KVQAlertQueue;
    return queue;
}

void KVQAlertQueue::enqueueAlertView(AlertPtr alert) {
    if (!alert)
        return;
    // The list and the flag have no lock; moving to the main queue before touching them takes its
    // place.
    mainQueue().async([this, alert = std::move(alert)] {
        m_alertViewQueue.append(alert);
        popAlertViewQueue();
    });
}

void KVQAlertQueue::popAlertViewQueue() {
    if (m_displayingAlert || m_alertViewQueue.isEmpty())
        return;
    // Set before the alert shows, so a pop that arrives meanwhile returns early and leaves its
    // alert in the list.
    m_displayingAlert = true;
    const AlertPtr alert = m_alertViewQueue.takeFirst();
    m_dismissal = alert->dismissed.connect(Owner::forever(), [this](int) {
        m_dismissal.disconnect();
        // The flag stays set during the pause. An alert queued 0.3 s after a dismissal therefore
        // waits the remaining 0.6 s of the 0.9.
        m_pause.start(kPause, [this] {
            m_displayingAlert = false;
            popAlertViewQueue();
        });
    });
    alert->show();
}

AlertPtr lf_alertWithTitle(const QString &title, const QString &message) {
    const auto alert = std::make_shared<Alert>(title, message);
    alert->setAccessibilityIdentifier(u"alert_view_dialog"_s);
    return alert;
}

AlertPtr lf_alertViewWithTitle(const QString &title, const QString &message, const QString &buttonTitle,
                               Job completion) {
    const AlertPtr alert = lf_alertWithTitle(title, message);
    alert->addCancelButton(buttonTitle.isEmpty() ? QuillhavenStrings::OKButtonTitle() : buttonTitle,
                           std::move(completion));
    return alert;
}

void lf_enqueue(const AlertPtr &alert) {
    KVQAlertQueue::sharedInstance().enqueueAlertView(alert);
}

void lf_enqueueWithCompletion(const AlertPtr &alert, Job completion) {
    // Connected before queueing, so the completion is in place when the alert shows. A null alert
    // gets no connection and is then dropped by the queue, so its completion does not run.
    if (alert && completion)
        alert->dismissed.connect(Owner::forever(), [completion = std::move(completion)](int) { completion(); });
    lf_enqueue(alert);
}

void lf_enqueueAlertWithTitle(const QString &title, const QString &message, const QString &buttonTitle,
                              Job completion) {
    lf_enqueue(lf_alertViewWithTitle(title, message, buttonTitle, std::move(completion)));
}

void KVQPopup(const QString &title, const QString &message, Job completion) {
    lf_enqueueAlertWithTitle(title, message, {}, std::move(completion));
}

bool KVQRequireConnection() {
    if (Reachability::isOnline())
        return true;
    // The popup is only queued here; the false answer returns without waiting for the user to
    // close it.
    KVQPopup(QuillhavenStrings::ConnectionFailureError(), QuillhavenStrings::CheckConnectivityMessage());
    return false;
}

} // namespace qh
