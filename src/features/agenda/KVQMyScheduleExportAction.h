#pragma once

#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "kit/controllers/ViewController.h"
#include "kit/overlays/ProgressOverlay.h"
#include "platform/Error.h"

namespace qh {

/// What a My Schedule screen does with its export button: it asks first, covers the screen while the exporter copies
/// the accepted agenda into the calendar, and then tells how it went, with a toast or with the page that explains how
/// to grant calendar access. The screen holds it, and so outlives it.
class KVQMyScheduleExportAction {
public:
    struct Style {
        /// The alert's button that starts the export.
        QString confirmButtonTitle;
        /// Whether that button comes before "Cancel".
        bool confirmFirst = false;
    };

    KVQMyScheduleExportAction(ViewController &screen, Style style);

    /// The bar button, which stays disabled from its tap until the alert's cancel or the end of the export.
    void setButton(BarButtonItemPtr button) { m_button = std::move(button); }
    /// The busy overlay to show over the screen; without one, a plain spinner is shown.
    void setOverlay(ProgressOverlay *overlay) { m_overlay = overlay; }

    /// Asks first, and exports once the user agrees.
    void confirm();
    /// Exports every item that the user attends. The completion runs on the main thread, whatever the outcome.
    void run(Job completion = {});

private:
    void showBusy(bool isBusy);
    void displayExportToCalendarFailure(const Error &error);
    void displayExportStatusMessage(const LFLocalizationAndAccessibility &message);
    static void displayAccessDeniedNotice();

    ViewController &m_screen;
    const Style m_style;
    BarButtonItemPtr m_button;
    QPointer<ProgressOverlay> m_overlay;
};

} // namespace qh
