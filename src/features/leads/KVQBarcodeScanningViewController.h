#pragma once

#include "kit/View.h"
#include "kit/controllers/BarItems.h"
#include "kit/controllers/ViewController.h"
#include "platform/camera/FrameSource.h"
#include "platform/codes/CodeScanner.h"

#include <QPointer>

namespace qh {

class KVQBarcodeResponder;
class KVQPhotoLibraryPicker;
class Button;
class Label;

/// Port: where the scanner's frames come from. By default, the machine's camera.
struct BarcodeCamera {
    virtual ~BarcodeCamera() = default;
    virtual std::unique_ptr<FrameSource> makeFrameSource() { return FrameSource::create(); }
};

/// What a responder may ask of the screen that hands it its results. The optional ones do nothing by default.
class KVQBarcodeScanningProtocol {
public:
    virtual ~KVQBarcodeScanningProtocol() = default;

    virtual const std::shared_ptr<KVQBarcodeResponder> &barcodeResponder() const = 0;
    virtual void setBarcodeResponder(std::shared_ptr<KVQBarcodeResponder> responder) = 0;

    virtual bool offersUserInteraction() const { return false; }
    virtual void disableUserInteraction() {}
    virtual void enableUserInteraction() {}
    virtual bool offersScanning() const { return false; }
    virtual void startScanning() {}
    virtual void startScanningOnNextViewDidAppear() {}
};

/// The camera's picture, filling its view, with a green frame around the code that was found.
class KVQBarcodeVideoStreamView : public View {
public:
    KVQBarcodeVideoStreamView();

    void setFrame(const QImage &frame);
    const QImage &frame() const { return m_frame; }
    /// A rectangle of the frame, in the view's coordinates as the frame is drawn.
    QRect viewRectOfFrameRect(const QRect &frameRect) const;
    /// Empty hides it.
    void setHighlight(const QRect &frameRect);
    View *highlightView() const { return m_highlight; }

protected:
    void draw(QPainter &painter) override;
    void layoutSubviews() override;

private:
    QRectF frameTarget() const;

    QImage m_frame;
    QRect m_highlightFrameRect;
    View *m_highlight;
};

/// The camera screen that reads codes and hands each read text to its responder. After a result it stops until
/// something asks it to scan again. Where the machine has no camera, the bar offers to read a picture instead.
class KVQBarcodeScanningViewController final : public ViewController, public KVQBarcodeScanningProtocol {
public:
    static constexpr char kHelpText[] = "Place a barcode inside the viewfinder rectangle to scan it.";
    static constexpr char kNoCameraText[] = "There is no camera here. Scan a picture of the code from the album.";

    KVQBarcodeScanningViewController();
    ~KVQBarcodeScanningViewController() override;

    const std::shared_ptr<KVQBarcodeResponder> &barcodeResponder() const override { return m_barcodeResponder; }
    void setBarcodeResponder(std::shared_ptr<KVQBarcodeResponder> responder) override;

    bool offersUserInteraction() const override { return true; }
    void disableUserInteraction() override;
    void enableUserInteraction() override;
    bool offersScanning() const override { return true; }
    void startScanning() override;
    void startScanningOnNextViewDidAppear() override { m_shouldStartScanningOnViewDidAppear = true; }

    /// Reads a picture as if the camera had shown it, also while no camera runs.
    void scanPicture(const QImage &picture);
    bool isScanning() const { return m_isRunning; }
    bool isUserInteractionAllowed() const { return m_allowUserInteraction; }
    FrameSource *frameSource() const { return m_frameSource.get(); }
    bool isLightOn() const { return m_lightOn; }
    KVQBarcodeVideoStreamView *videoStreamView() const { return m_videoStreamView; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void stopScanning();
    /// A read of a picture that finds no code says so.
    void didReadCodes(const QList<ReadCode> &codes, bool fromPicture);
    void setLightOn(bool on);
    void applyTorch();
    void updateBarItems();
    void pickPicture();
    /// Takes the picker away, and reads the picture it gave, if any, once the scanner is back in sight.
    void closePicturePicker(const KVQPhotoLibraryPicker *dismissed, const QImage &picture);
    void scanPickedPicture();

    std::shared_ptr<KVQBarcodeResponder> m_barcodeResponder;
    std::unique_ptr<FrameSource> m_frameSource;
    /// Asked once, since a camera library may take a while to list its devices.
    bool m_hasCamera;
    CodeScanner m_scanner;
    QPointer<KVQBarcodeVideoStreamView> m_videoStreamView;
    QPointer<Label> m_helpMessage;
    BarButtonItemPtr m_flashItem;
    QPointer<Button> m_flashButton;
    BarButtonItemPtr m_pictureItem;
    QPointer<QWidget> m_viewForDisablingUserInteraction;
    std::weak_ptr<KVQPhotoLibraryPicker> m_picturePicker;
    QImage m_pickedPicture;
    /// Where the picture will be that has no camera to show.
    QPointer<QWidget> m_noCameraView;
    /// A picture is being read, and finding no code in it is worth saying.
    bool m_isReadingPicture = false;
    bool m_lightOn = false;
    bool m_shouldBeScanning = true;
    bool m_allowUserInteraction = true;
    bool m_shouldStartScanningOnViewDidAppear = false;
    /// Codes are read only meanwhile; the first result stops it.
    bool m_isRunning = false;
    /// Absent until the first layout. Only a tablet turns.
    std::optional<bool> m_isLandscape;
};

/// Builds scanners, and stands in for the camera's permission, which a desktop does not ask for.
struct KVQBarcodeScanningViewControllerProxy {
    enum class Mode { QR = 0, Lead = 1 };

    static bool hasCameraAccess() { return true; }
    /// Answers on a later turn of the main queue.
    static void requestCameraAccessWithCompletion(std::function<void(bool granted)> completion);

    static ViewControllerPtr createLeadScanningViewController();
    static ViewControllerPtr createQRScanningViewController();
    /// The scanner with its responder, as the root of a new navigation controller.
    static ViewControllerPtr createBarcodeScanningViewControllerwithMode(Mode mode);
    /// The responder of a scanner that is the top of a navigation controller; null for anything else.
    static std::shared_ptr<KVQBarcodeResponder> barcodeResponderForViewController(const ViewControllerPtr &controller);
};

} // namespace qh
