/*
 * Carries an export from the tap on the button to the message about its outcome. The confirmation
 * alert leads either to a cancel or to the run, and the job that enables the button again is
 * handed along both ways, so each of them can release it. The run shows the busy state, passes the
 * accepted items to the exporter, and returns to the main queue before it touches a view. There
 * the error, if there is one, decides between a toast and the notice about calendar access.
 */
#include "features/agenda/KVQMyScheduleExportAction.h"

#include "features/agenda/KVQMyScheduleExporter.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/Alert.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Dispatch.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/Images.h"
#include "views/KVQAccessDeniedViewController.h"
#include "views/KVQToastView.h"

namespace qh {

namespace Texts = LFLocalizationAndAccessibilityManager;

KVQMyScheduleExportAction::KVQMyScheduleExportAction(ViewController &screen, Style style)
    : m_screen(screen), m_style(std::move(style)) {}

void KVQMyScheduleExportAction::confirm() {
    Job enableButton;
    if (m_button) {
        // Disabled before the alert is queued, so that a second tap cannot queue another one.
        m_button->setEnabled(false);
        // The job holds the button itself, so it enables the one that was disabled here even if
        // setButton() is called meanwhile. With no button the job stays empty, which run() allows
        // for.
        enableButton = guarded(&m_screen, [button = m_button] { button->setEnabled(true); });
    }
    const AlertPtr alert =
        lf_alertWithTitle(QuillhavenStrings::ExportAlertTitle(), QuillhavenStrings::ExportAlertMessage());
    // The two conditions below are opposites, so the button is added exactly once, on one side of
    // "Cancel".
    const auto addConfirmButton = [&] {
        alert->addButton(m_style.confirmButtonTitle, guarded(&m_screen, [this, enableButton] { run(enableButton); }));
    };
    if (m_style.confirmFirst)
        addConfirmButton();
    alert->addCancelButton(QuillhavenStrings::CancelButtonTitle(), enableButton);
    if (!m_style.confirmFirst)
        addConfirmButton();
    lf_enqueue(alert);
}

// The overlay covers the view at once, and so takes its taps until the export is over.
void KVQMyScheduleExportAction::run(Job completion) {
    const KVQMyScheduleItem::List items = KVQMyScheduleItem::acceptedScheduleItems();
    showBusy(true);
    // The screen holds this object, so once the screen is gone `this` may not be used either. The
    // pointer to the screen is therefore tested first.
    KVQMyScheduleExporter::exportEventScheduleItems(items, [this, screen = QPointer(&m_screen), count = items.size(),
                                                            completion =
                                                                std::move(completion)](const MaybeError &error) {
        // Goes through the queue even when the exporter answers within the call, as it does for an
        // empty list. The busy state then ends on a later turn than it began.
        mainQueue().async([this, screen, count, error, completion] {
            if (screen) {
                showBusy(false);
                if (error) {
                    displayExportToCalendarFailure(*error);
                } else {
                    displayExportStatusMessage(Texts::ScheduleMyScheduleExportSucceededMessage());
                    // The count is of the items handed over, including those that the calendar
                    // already held.
                    KVQMetricsManager::sharedInstance().logMetric(
                        u"event_data_export"_s,
                        {{u"type"_s, u"calendar"_s}, {u"context"_s, u"my_schedule"_s}, {u"count"_s, qint64(count)}});
                }
            }
            // Outside the test of the screen, so the caller hears of the end even if the screen
            // has closed.
            if (completion)
                completion();
        });
    });
}

void KVQMyScheduleExportAction::showBusy(bool isBusy) {
    // An overlay that has been destroyed reads as null here, and the plain spinner is used.
    if (m_overlay) {
        if (isBusy)
            m_overlay->present(true);
        else
            m_overlay->dismiss(true);
    } else if (isBusy) {
        ProgressOverlay::showIn(m_screen.view());
    } else {
        ProgressOverlay::dismissIn(m_screen.view());
    }
}

void KVQMyScheduleExportAction::displayExportToCalendarFailure(const Error &error) {
    // Code 0 in the exporter's domain means refused access, which the user can change in the
    // settings. Other errors, such as a failed save, get the toast.
    if (error.is(kKVQMyScheduleExporterErrorDomain, 0))
        return displayAccessDeniedNotice();
    displayExportStatusMessage(Texts::ScheduleMyScheduleExportFailedMessage());
}

void KVQMyScheduleExportAction::displayExportStatusMessage(const LFLocalizationAndAccessibility &message) {
    KVQToastView::toastWithLocalizationAndAccessibility(message, m_screen.view());
}

// The root of the window presents the notice, and dismisses it when the user is done.
void KVQMyScheduleExportAction::displayAccessDeniedNotice() {
    mainQueue().async([] {
        Window *window = getRootWindow();
        const ViewControllerPtr root = window ? window->rootViewController() : nullptr;
        if (!root)
            return;
        const auto notice = std::make_shared<KVQAccessDeniedViewController>(
            QuillhavenStrings::MyScheduleNoCalendarAccess(),
            QuillhavenStrings::MyScheduleEnableCalendarAccessInstructions(),
            lf_bundleImageNamed(u"calendar-access-denied/permissions-calendar.png"_s));
        ViewController *presenter = root.get();
        // The presenter is also the context of the connection, so the handler is not called once
        // the presenter is gone.
        notice->didFinish.connect(presenter, [presenter] { presenter->dismiss(true); });
        presenter->present(notice, true);
    });
}

} // namespace qh
