#pragma once

#include "detail/actions/SharingActions.h"
#include "features/photos/camera/KVQCameraView.h"
#include "kit/Animation.h"
#include "kit/controllers/ViewController.h"

namespace qh {

class KVQPhotoLibraryPicker;

/// The camera screen: one photo, taken or picked from the album. Its completion hears the photo, or the null image
/// when the user closes it; whoever presented it dismisses it.
class KVQCameraViewController : public ViewController, public KVQCameraViewDelegate {
public:
    using Completion = std::function<void(const QImage &)>;

    void setCompletionBlock(Completion completion) { m_completionBlock = std::move(completion); }
    KVQCameraView *cameraView() const { return m_cameraView; }
    /// The album while it is shown.
    KVQPhotoLibraryPicker *imagePicker() const { return m_imagePicker.get(); }

    void cameraViewDidCancel() override { callCompletionBlockWithImage({}); }
    void cameraViewDidTakePicture(const QImage &photo) override { callCompletionBlockWithImage(photo); }
    void cameraViewShouldDisplayLibrary() override { displayLibrary(); }

protected:
    QWidget *loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool goBack() override;

private:
    /// The ways up of the window, numbered as the preview takes them.
    static constexpr int kInterfacePortrait = 1;
    static constexpr int kInterfaceLandscape = 3;

    void deviceOrientationDidChange();
    void displayLibrary();
    void removeLibrary(const KVQPhotoLibraryPicker *dismissed, bool animated);
    void callCompletionBlockWithImage(const QImage &photo);

    Completion m_completionBlock;
    QPointer<KVQCameraView> m_cameraView;
    std::shared_ptr<KVQPhotoLibraryPicker> m_imagePicker;
    Animation m_slide;
    bool m_observesRotation = false;
};

/// Makes camera screens, once the user lets the app use the camera; on a desktop that is always.
struct KVQCameraViewControllerProxy {
    /// The controller, the access status (3 for granted) and whether the user was asked just now.
    using Completion = std::function<void(std::shared_ptr<KVQCameraViewController>, int status, bool asked)>;
    static constexpr int kAuthorized = 3;

    static void requestCameraWithCompletionBlock(const Completion &completion);
    static std::shared_ptr<KVQCameraViewController> createCameraViewController();
};

/// The camera port: presents the camera screen and dismisses it once it has a photo or was closed.
struct KVQCameraPort : Camera {
    void takePicture(ViewController *presenter, std::function<void(const QImage &, Access)> completion) override;
};

} // namespace qh
