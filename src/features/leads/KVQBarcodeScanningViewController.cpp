/*
 * Shows the camera's frames, looks for codes in them and hands a code's text to the responder.
 * Each accepted frame goes to the stream view and to the scanner, whose answers come back through
 * one listener, and a picked picture takes the same way. m_isRunning gates frames, pictures and
 * answers, while m_shouldBeScanning keeps the wish to scan while the screen is not showing. A
 * successful read stops the scanning before the responder hears of it, and the responder decides
 * whether it starts again. The proxy at the end builds screen, responder and navigation controller
 * as one.
 */
#include "features/leads/KVQBarcodeScanningViewController.h"

#include "features/leads/KVQBarcodeResponder.h"
#include "features/photos/camera/KVQPhotoLibraryPicker.h"

#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/Dismissal.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/containers/KVQNavigationController.h"
#include "navigation/screens/BarButtons.h"
#include "platform/ApplicationState.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "theme/images/Images.h"

#include <QPainter>

namespace qh {
namespace {

constexpr int kPadding = 10;
// Counted from the root's edge. The column's margin already gives 10, so the row in loadView adds
// the remaining 22.
constexpr int kHelpLeftRightPadding = 32;
constexpr int kHelpTop = 20;
constexpr int kHelpBottom = 44;
constexpr int kHighlightWidth = 3;
const QColor kHighlightColor(0, 255, 0);

} // namespace

KVQBarcodeVideoStreamView::KVQBarcodeVideoStreamView() : View(Qt::black), m_highlight(new View(this)) {
    setObjectName(u"barcode_video_stream"_s);
    setMinimumWidth(200);
    m_highlight->setObjectName(u"barcode_highlight"_s);
    // The frame lies over the picture and must not take the taps meant for what is beneath it.
    m_highlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_highlight->setBorder(kHighlightColor, kHighlightWidth);
    m_highlight->hide();
}

void KVQBarcodeVideoStreamView::setFrame(const QImage &frame) {
    m_frame = frame;
    // A frame of another size moves the spot where the code appears, so the highlight is placed
    // anew each time.
    layoutSubviews();
    update();
}

QRectF KVQBarcodeVideoStreamView::frameTarget() const {
    if (m_frame.isNull())
        return rect();
    // Aspect fill: the frame covers the view, and what does not fit is cut off.
    const QSizeF size = QSizeF(m_frame.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
    // The overhang is shared by both sides, which makes an offset zero or negative. A frame of 400
    // by 300 in a view of 200 by 300 keeps its size and starts at x = (200 - 400) / 2 = -100, so
    // 100 is cut off left and right.
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

QRect KVQBarcodeVideoStreamView::viewRectOfFrameRect(const QRect &frameRect) const {
    // Without a frame there is nothing to map, and the scale below would divide by a width of
    // zero.
    if (m_frame.isNull())
        return {};
    const QRectF target = frameTarget();
    // The proportions are kept, so the scale of the width serves the height as well. In a 400 by
    // 300 frame drawn at x = -100 with scale 1, a code at (150, 50) lands at (50, 50).
    const qreal scale = target.width() / m_frame.width();
    return QRectF(target.topLeft() + QPointF(frameRect.topLeft()) * scale, QSizeF(frameRect.size()) * scale)
        .toAlignedRect();
}

void KVQBarcodeVideoStreamView::setHighlight(const QRect &frameRect) {
    m_highlightFrameRect = frameRect;
    m_highlight->setVisible(!frameRect.isEmpty());
    layoutSubviews();
}

void KVQBarcodeVideoStreamView::layoutSubviews() {
    // The box grows by the border's 3 on each side: a code of 100 by 40 at (50, 50) gets one of
    // 106 by 46 at (47, 47).
    if (!m_highlightFrameRect.isEmpty())
        m_highlight->setGeometry(viewRectOfFrameRect(m_highlightFrameRect)
                                     .adjusted(-kHighlightWidth, -kHighlightWidth, kHighlightWidth, kHighlightWidth));
    m_highlight->raise();
}

void KVQBarcodeVideoStreamView::draw(QPainter &painter) {
    if (m_frame.isNull())
        return;
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(frameTarget(), m_frame);
}

KVQBarcodeScanningViewController::KVQBarcodeScanningViewController()
    : m_frameSource(port<BarcodeCamera>().makeFrameSource()), m_hasCamera(!m_frameSource->devices().isEmpty()) {
    // The flag is taken and cleared in one go, so it marks a single answer as the picture's and
    // the next camera frame counts as a frame again.
    m_scanner.setListener(
        [this](const QList<ReadCode> &codes, QSize) { didReadCodes(codes, std::exchange(m_isReadingPicture, false)); });
    m_frameSource->setListener({.frame =
                                    [this](const QImage &frame) {
                                        // A frame that arrives after the stop is dropped, which
                                        // leaves the one with the highlighted code on view.
                                        if (!m_isRunning)
                                            return;
                                        if (m_videoStreamView)
                                            m_videoStreamView->setFrame(frame);
                                        m_scanner.scan(frame);
                                    },
                                .activeChanged = [this](bool) { updateBarItems(); },
                                .error = [](const QString &message) { logError("Error: %@", message); }});
}

KVQBarcodeScanningViewController::~KVQBarcodeScanningViewController() {
    // The listener captures this object, so it is removed before the stop, which could otherwise
    // report a change to an object being destroyed.
    m_frameSource->setListener({});
    m_frameSource->stop();
}

void KVQBarcodeScanningViewController::setBarcodeResponder(std::shared_ptr<KVQBarcodeResponder> responder) {
    m_barcodeResponder = std::move(responder);
}

QWidget *KVQBarcodeScanningViewController::loadView() {
    auto *root = new View(Qt::black);
    root->setObjectName(u"barcode_scanner"_s);
    m_videoStreamView = new KVQBarcodeVideoStreamView;
    m_helpMessage =
        new Label(QString::fromLatin1(m_hasCamera ? kHelpText : kNoCameraText), style::font(13), Qt::white, 0);
    m_helpMessage->setAlignment(Qt::AlignHCenter);
    m_helpMessage->setObjectName(u"barcode_help"_s);
    if (!m_hasCamera) {
        // In the camera's place, the way to a picture; it goes once a picture shows.
        auto *icon = new ImageView(lf_bundleImageNamed(u"nav/icons/nav-pick-picture.png"_s));
        icon->setTintColor(style::faded(Qt::white, 0.6));
        icon->setFixedSize(48, 48);
        auto *pick = Button::outlined(u"Scan a Picture"_s, Qt::white);
        pick->setObjectName(u"barcode_pick_picture"_s);
        pick->tapped.connect(this, [this] { pickPicture(); });
        m_noCameraView = new View;
        column({stretch(), centered(icon), centered(pick), stretch()}).spacing(16).into(m_noCameraView);
        m_noCameraView->setParent(m_videoStreamView);
        fill(m_videoStreamView, m_noCameraView);
    }
    column({grow(m_videoStreamView.data()), space(kHelpTop),
            row({m_helpMessage.data()}).margins(kHelpLeftRightPadding - kPadding, 0)})
        .margins(QMargins(kPadding, kPadding, kPadding, kHelpBottom))
        .into(root);
    return root;
}

void KVQBarcodeScanningViewController::viewDidLoad() {
    navigationItem().setLeftBarButtonItem(doneButtonWithTarget(this, [this] {
        if (m_barcodeResponder)
            m_barcodeResponder->barcodeScanningViewControllerDidCancel(*this);
    }));
    // The torch's button shows its glow behind the bolt while the torch is on.
    auto *flash = new Button;
    flash->setObjectName(u"barcode_flash"_s);
    flash->setAccessibleName(u"Flash"_s);
    flash->setImage(lf_bundleImageNamed(u"nav/icons/nav-flash.png"_s).tinted(Qt::white));
    flash->setBackgroundImage(lf_bundleImageNamed(u"nav/icons/nav-flash-highlight.png"_s), ControlState::Selected);
    flash->setFixedSize(flash->sizeHint());
    flash->tapped.connect(this, [this] { setLightOn(!m_lightOn); });
    m_flashButton = flash;
    m_flashItem = BarButtonItem::withCustomView(flash);
    // The system puts the torch out while the app is away; it comes back with the light off and its button so.
    notifications().observe(kApplicationWillEnterForeground, this, [this](const Notice &) { setLightOn(false); });
    // Comes after the flash item is made, since updateBarItems leaves that item out while it is
    // null.
    updateBarItems();
}

void KVQBarcodeScanningViewController::updateBarItems() {
    BarButtonItems items;
    // The flash is offered just while the source is active, and the listener's activeChanged
    // brings this method back when that changes.
    if (m_frameSource->isActive() && m_frameSource->hasFlash() && m_flashItem)
        items.append(m_flashItem);
    // Without a camera, a badge can still be read from a picture of it.
    if (!m_hasCamera) {
        // Made once and kept. A new item on each call would make the comparison below find a
        // difference every time and set the bar again for nothing.
        if (!m_pictureItem) {
            m_pictureItem = BarButtonItem::withIcon(lf_bundleImageNamed(u"nav/icons/nav-pick-picture.png"_s),
                                                    u"Scan a Picture"_s, this, [this] { pickPicture(); });
            m_pictureItem->setTintColor(Qt::white);
        }
        items.append(m_pictureItem);
    }
    if (navigationItem().rightBarButtonItems() != items)
        navigationItem().setRightBarButtonItems(items);
}

void KVQBarcodeScanningViewController::viewWillAppear(bool) {
    if (NavigationController *stack = navigationController()) {
        NavigationBar *bar = stack->navigationBar();
        bar->setBarColor(Qt::black);
        bar->setTintColor(Qt::white);
        bar->setTitleColor(Qt::white);
        bar->setShowsHairline(false);
    }
    if (const BarButtonItemPtr done = navigationItem().leftBarButtonItem())
        done->setTintColor(Qt::white);
}

void KVQBarcodeScanningViewController::viewDidAppear(bool) {
    // stopScanning leaves m_shouldBeScanning set, so a scan interrupted by another screen resumes
    // here. The second flag is good for one appearance.
    if (m_shouldBeScanning || m_shouldStartScanningOnViewDidAppear) {
        startScanning();
        m_shouldStartScanningOnViewDidAppear = false;
    }
    // Has to follow the start, because a picked picture is scanned only while m_isRunning is set.
    scanPickedPicture();
}

void KVQBarcodeScanningViewController::viewWillDisappear(bool) {
    // Puts out the torch but keeps m_lightOn, so startScanning lights it again on return.
    if (m_lightOn)
        m_frameSource->setFlashMode(FlashMode::Off);
    stopScanning();
}

void KVQBarcodeScanningViewController::viewDidLayoutSubviews() {
    const bool isLandscape = view()->width() > view()->height();
    // The first layout has nothing to compare with and just records the shape. From 768 by 1024 to
    // 1024 by 768 counts as a turn, while a resize that stays upright does not.
    const bool didTurn = m_isLandscape && *m_isLandscape != isLandscape;
    m_isLandscape = isLandscape;
    if (didTurn && Device::isTablet() && m_barcodeResponder)
        m_barcodeResponder->barcodeScanningViewControllerDidRotate(*this);
}

void KVQBarcodeScanningViewController::startScanning() {
    if (m_videoStreamView)
        m_videoStreamView->setHighlight({});
    // Noted before the check for the screen. A call made while the screen is not showing stops at
    // this wish, and viewDidAppear carries it out.
    m_shouldBeScanning = true;
    applyTorch();
    if (!m_isRunning && isOnScreen()) {
        // Set before the source starts, so that its first frame is not dropped. It is set without
        // a camera too, because scanPicture needs it.
        m_isRunning = true;
        m_frameSource->start(CameraPosition::Back);
        updateBarItems();
    }
}

void KVQBarcodeScanningViewController::stopScanning() {
    m_isRunning = false;
    m_frameSource->stop();
}

void KVQBarcodeScanningViewController::scanPicture(const QImage &picture) {
    if (!m_isRunning)
        return;
    // An empty picture is answered like one without a code, so the user sees the alert instead of
    // nothing.
    if (picture.isNull())
        return didReadCodes({}, true);
    if (m_noCameraView)
        m_noCameraView->hide();
    if (m_videoStreamView)
        m_videoStreamView->setFrame(picture);
    // Tells didReadCodes that the coming answer belongs to a picture. This relies on the answer
    // arriving after scanPicture has returned.
    m_isReadingPicture = m_scanner.scanPicture(picture);
}

void KVQBarcodeScanningViewController::didReadCodes(const QList<ReadCode> &codes, bool fromPicture) {
    // Answers may come in after the scanning has stopped. Dropping them here keeps it to one
    // result for each start.
    if (!m_isRunning || !isOnScreen())
        return;
    // Of several codes in one frame, the last one counts.
    const ReadCode *chosen = codes.isEmpty() ? nullptr : &codes.last();
    if (m_videoStreamView)
        m_videoStreamView->setHighlight(chosen ? chosen->corners.boundingRect() : QRect());
    // A camera's frame without a code is one of many; a picture is the only one.
    if (!chosen && fromPicture) {
        const auto alert =
            lf_alertWithTitle(u"No Code Found"_s, u"There is no code in this picture that can be read."_s);
        alert->addButton(u"OK"_s);
        lf_enqueue(alert);
        return;
    }
    // A code with an empty text is passed over, and the scanning goes on.
    if (!chosen || chosen->text.isEmpty() || !m_barcodeResponder)
        return;
    // Stopped first, because the responder may start the scanning again, and a stop after its call
    // would undo that. The symbology is set ahead of the result, since the lead metric reads it.
    stopScanning();
    m_barcodeResponder->setScanType(chosen->symbology);
    m_barcodeResponder->barcodeScanningViewControllerScanResult(chosen->text, *this);
}

void KVQBarcodeScanningViewController::setLightOn(bool on) {
    m_lightOn = on;
    applyTorch();
}

void KVQBarcodeScanningViewController::applyTorch() {
    if (!m_frameSource->hasFlash())
        return;
    m_frameSource->setFlashMode(m_lightOn ? FlashMode::On : FlashMode::Off);
    if (m_flashButton)
        m_flashButton->setSelected(m_lightOn);
}

void KVQBarcodeScanningViewController::disableUserInteraction() {
    // Disabling the whole stack also covers the navigation bar, so Done cannot close the screen
    // while a lead is being saved.
    QWidget *target = navigationController() ? navigationController()->view() : view();
    target->setEnabled(false);
    // Kept so that the very same widget is enabled again, even if the screen has another
    // navigation controller or none by then.
    m_viewForDisablingUserInteraction = target;
    m_allowUserInteraction = false;
}

void KVQBarcodeScanningViewController::enableUserInteraction() {
    m_allowUserInteraction = true;
    if (m_viewForDisablingUserInteraction)
        m_viewForDisablingUserInteraction->setEnabled(true);
}

void KVQBarcodeScanningViewController::pickPicture() {
    // The weak pointer is still alive while a picker is, so a second tap does not open another.
    if (!m_picturePicker.expired())
        return;
    // The album's own picker, which fills the screen as the camera's does, rather than a desktop's file dialog.
    const auto picker = std::make_shared<KVQPhotoLibraryPicker>();
    m_picturePicker = picker;
    // A picker still leaving may answer again; that must not close the one asked for meanwhile.
    picker->didPickPhoto.connect(
        this, [this, picker = picker.get()](const QImage &picture) { closePicturePicker(picker, picture); });
    picker->didCancel.connect(this, [this, picker = picker.get()] { closePicturePicker(picker, {}); });
    present(picker);
}

void KVQBarcodeScanningViewController::closePicturePicker(const KVQPhotoLibraryPicker *dismissed,
                                                          const QImage &picture) {
    const std::shared_ptr<KVQPhotoLibraryPicker> picker = takeDismissed(m_picturePicker, dismissed);
    if (!picker)
        return;
    // Stored before the dismissal, because two callers may fetch it: this callback and
    // viewDidAppear. A cancelled picker stores a null picture, which neither of them scans.
    m_pickedPicture = picture;
    picker->dismiss(true, guarded(this, [this] { scanPickedPicture(); }));
}

void KVQBarcodeScanningViewController::scanPickedPicture() {
    // Taking the picture empties the member, so whichever caller finds the scanner running first
    // scans it, and the other finds nothing.
    if (m_isRunning && !m_pickedPicture.isNull())
        scanPicture(std::exchange(m_pickedPicture, {}));
}

void KVQBarcodeScanningViewControllerProxy::requestCameraAccessWithCompletion(
    std::function<void(bool granted)> completion) {
    // The answer comes by way of the main queue rather than straight from this call, and an empty
    // completion is allowed.
    mainQueue().async([completion] {
        if (completion)
            completion(hasCameraAccess());
    });
}

ViewControllerPtr KVQBarcodeScanningViewControllerProxy::createLeadScanningViewController() {
    return createBarcodeScanningViewControllerwithMode(Mode::Lead);
}

ViewControllerPtr KVQBarcodeScanningViewControllerProxy::createQRScanningViewController() {
    return createBarcodeScanningViewControllerwithMode(Mode::QR);
}

ViewControllerPtr KVQBarcodeScanningViewControllerProxy::createBarcodeScanningViewControllerwithMode(Mode mode) {
    auto responder = std::make_shared<KVQBarcodeResponder>();
    responder->scannerMode = mode == Mode::Lead ? KVQBarcodeResponder::Mode::Lead : KVQBarcodeResponder::Mode::QR;
    auto scanner = std::make_shared<KVQBarcodeScanningViewController>();
    // From here the screen holds the responder. Callers receive the navigation controller and
    // reach the responder through barcodeResponderForViewController.
    scanner->setBarcodeResponder(std::move(responder));
    return std::make_shared<KVQNavigationController>(scanner);
}

std::shared_ptr<KVQBarcodeResponder>
KVQBarcodeScanningViewControllerProxy::barcodeResponderForViewController(const ViewControllerPtr &controller) {
    // Undoes the wrapping above. The result is null for a controller that is no navigation
    // controller, and also while another screen is on top of the scanner.
    const auto stack = std::dynamic_pointer_cast<NavigationController>(controller);
    const auto scanner =
        stack ? std::dynamic_pointer_cast<KVQBarcodeScanningViewController>(stack->topViewController()) : nullptr;
    return scanner ? scanner->barcodeResponder() : nullptr;
}

} // namespace qh
