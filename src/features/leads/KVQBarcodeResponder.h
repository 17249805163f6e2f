#pragma once

#include "platform/Owner.h"
#include "platform/Text.h"
#include "platform/codes/CodeReader.h"

#include <QPointer>

#include <map>

namespace qh {

class ActionSheet;
class KVQBarcodeScanningProtocol;
class KVQLeadGatheringManager;
class ProgressOverlay;
class ViewController;

/// Decides what a read code means. In lead mode it is an attendee's badge: it is saved as a lead of the exhibitor at
/// once, uploaded, and followed by the lead's survey where the exhibitor has one. In QR mode a link is offered to be
/// followed and a MECARD to be added as a contact. Main thread only.
class KVQBarcodeResponder : public MainThreadObject {
public:
    enum class Mode { QR = 0, Lead = 1 };
    enum class ResultType { KvUrl = 0, WebUrl = 1, MeCard = 2, Unrecognized = 3 };

    /// The least time that the lead overlay stays.
    static constexpr auto kOverlayTime = std::chrono::seconds(2);

    KVQBarcodeResponder();
    ~KVQBarcodeResponder();

    Mode scannerMode = Mode::QR;
    const QString &scanResult() const { return m_scanResult; }
    const QString &scanType() const { return m_scanType; }
    void setScanType(CodeSymbology symbology);

    static ResultType scanResultTypeForString(const QString &text);

    /// The screen and the responder hold each other: the screen strongly, the responder as a plain reference.
    void barcodeScanningViewControllerScanResult(const QString &text, ViewController &sender);
    void barcodeScanningViewControllerDidCancel(ViewController &sender);
    void barcodeScanningViewControllerDidRotate(ViewController &sender);

    /// The oid of the lead that the last scan saved, or found saved already.
    const MaybeText &leadOid() const { return m_leadOid; }

    void openUrl();
    void addAsContact();

private:
    void leadResult();
    void qrResult();
    void saveLeadAndLaunchSurvey(bool launchSurvey);
    void continueAfterSave(bool launchSurvey);
    void finish(bool launchedSurvey, bool opened);
    void actionSheetDidDismiss(const ActionSheet *sheet, int index);
    void logLeadMetric();
    KVQBarcodeScanningProtocol *scanner() const;
    std::shared_ptr<KVQLeadGatheringManager> leadGatheringManager();

    QString m_scanResult;
    QString m_scanType;
    MaybeText m_leadOid;
    QPointer<ViewController> m_scanningController;
    std::shared_ptr<ActionSheet> m_leadAddOptionsActionSheet;
    /// From the sheet's button titles to what they do.
    std::map<QString, void (KVQBarcodeResponder::*)()> m_actionSheetSelectorLookup;
    QPointer<ProgressOverlay> m_overlay;
    std::shared_ptr<KVQLeadGatheringManager> m_leadGatheringManager;
};

} // namespace qh
