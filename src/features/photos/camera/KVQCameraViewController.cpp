/*
 * Runs the camera screen from the moment it is presented until its one answer is given.
 * KVQCameraPort gets a controller from the proxy, sets its completion block and presents it; a
 * photo taken, a photo picked and a cancel all end in callCompletionBlockWithImage. The album
 * slides over the camera as a child, and while m_imagePicker is set the camera session is not
 * started.
 */
#include "features/photos/camera/KVQCameraViewController.h"

#include "features/photos/camera/KVQCameraUIView.h"
#include "features/photos/camera/KVQPhotoLibraryPicker.h"
#include "kit/controllers/Dismissal.h"
#include "kit/controllers/Window.h"
#include "platform/Device.h"

namespace qh {

QWidget *KVQCameraViewController::loadView() {
    m_cameraView = new KVQCameraView(this);
    m_cameraView->setObjectName(u"camera_view"_s);
    return m_cameraView;
}

void KVQCameraViewController::viewDidAppear(bool) {
    // The screen can appear with the album still open, and the camera must not start behind it.
    if (!m_imagePicker)
        m_cameraView->setupCamera();
    // On a tablet the camera starts again the other way up after a turn; a phone stays upright.
    auto *window = dynamic_cast<Window *>(view()->window());
    // This method can run more than once, so the flag keeps it to one connection; a second would
    // handle each turn twice.
    if (Device::isTablet() && window && !m_observesRotation) {
        m_observesRotation = true;
        window->rotated.connect(this, [this] { deviceOrientationDidChange(); });
    }
}

void KVQCameraViewController::deviceOrientationDidChange() {
    // Behind the album, or off screen, the camera stays stopped until it is shown again.
    if (!isOnScreen() || m_imagePicker)
        return;
    m_cameraView->updateCameraViewForOrientation(Device::isLandscape() ? kInterfaceLandscape : kInterfacePortrait);
}

void KVQCameraViewController::viewDidDisappear(bool) {
    m_cameraView->tearDownCamera();
    // Removed without animation, because the end of an animated removal may start the camera
    // again.
    if (m_imagePicker)
        removeLibrary(m_imagePicker.get(), false);
}

bool KVQCameraViewController::goBack() {
    if (m_imagePicker)
        return m_imagePicker->goBack();
    m_cameraView->uiView()->cancelButtonPressed();
    return true;
}

void KVQCameraViewController::displayLibrary() {
    m_cameraView->tearDownCamera();
    m_imagePicker = std::make_shared<KVQPhotoLibraryPicker>();
    m_imagePicker->didPickPhoto.connect(this, [this](const QImage &photo) { callCompletionBlockWithImage(photo); });
    // A plain pointer says which album was cancelled. A shared one, held by the album's own
    // signal, would keep the album alive through itself.
    m_imagePicker->didCancel.connect(this, [this, picker = m_imagePicker.get()] { removeLibrary(picker, true); });
    addChild(m_imagePicker);
    QWidget *pickerView = m_imagePicker->view();
    pickerView->setParent(view());
    // The album starts one full height below the screen and moves up: at a height of 800 its top
    // is at 800, then at 600 after a quarter of the slide, and at 0 at the end.
    pickerView->setGeometry(view()->rect().translated(0, view()->height()));
    pickerView->show();
    m_slide.start(Seconds(0.25), [this, pickerView = QPointer(pickerView)](qreal progress) {
        if (pickerView)
            pickerView->move(0, qRound(view()->height() * (1 - progress)));
    });
}

void KVQCameraViewController::removeLibrary(const KVQPhotoLibraryPicker *dismissed, bool animated) {
    const std::shared_ptr<KVQPhotoLibraryPicker> picker = takeDismissed(m_imagePicker, dismissed);
    if (!picker)
        return;
    QPointer<QWidget> pickerView = picker->viewIfLoaded();
    // The closing step holds the picker, so it lives until the slide is over even though the
    // member no longer keeps it.
    m_slide.start(
        durationIf(animated, Seconds(0.25)),
        [this, pickerView](qreal progress) {
            if (pickerView)
                pickerView->move(0, qRound(view()->height() * progress));
        },
        [this, picker, animated] {
            picker->removeFromParent();
            // Back to the camera after a cancel; a screen that is going away, or an album opened again meanwhile,
            // keeps it stopped.
            if (animated && isOnScreen() && !m_imagePicker)
                m_cameraView->setupCamera();
        });
}

void KVQCameraViewController::callCompletionBlockWithImage(const QImage &photo) {
    // The block is emptied before it is called, so a second photo or a later cancel finds nothing
    // to call and the answer is given once.
    if (const Completion completion = std::exchange(m_completionBlock, nullptr))
        completion(photo);
}

void KVQCameraViewControllerProxy::requestCameraWithCompletionBlock(const Completion &completion) {
    if (completion)
        completion(createCameraViewController(), kAuthorized, false);
}

std::shared_ptr<KVQCameraViewController> KVQCameraViewControllerProxy::createCameraViewController() {
    auto camera = std::make_shared<KVQCameraViewController>();
    camera->setModalStyle(ModalStyle::FullScreen);
    camera->setModalInPresentation(true);
    return camera;
}

void KVQCameraPort::takePicture(ViewController *presenter, std::function<void(const QImage &, Access)> completion) {
    if (!presenter)
        return completion({}, Access::Restricted);
    // Where the presenter has gone by the time the controller is ready, the completion is not
    // called at all.
    KVQCameraViewControllerProxy::requestCameraWithCompletionBlock(
        [presenter = QPointer(presenter), completion](const std::shared_ptr<KVQCameraViewController> &camera, int,
                                                      bool asked) {
            // Declined stands for a refusal given just now, Denied for one where the user was not
            // asked this time.
            if (!camera)
                return completion({}, asked ? Access::Declined : Access::Denied);
            // The screen that asked may have gone while the system asked for the camera.
            if (!presenter)
                return;
            // The block is stored in the camera itself, so it takes a plain pointer; a shared one
            // would form a cycle. A cancel comes through here too, so a caller can get Granted
            // with a null image and has to check the photo.
            camera->setCompletionBlock([camera = camera.get(), completion](const QImage &photo) {
                camera->dismiss(true, [completion, photo] { completion(photo, Access::Granted); });
            });
            presenter->present(camera, true);
        });
}

} // namespace qh
