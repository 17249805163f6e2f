#pragma once

#include "kit/controllers/ViewController.h"
#include "platform/Error.h"
#include "sync/http/KVQBaseHttpClient.h"

#include <QImage>

namespace qh {

/// What the submission screen tells the photo challenge's container.
struct KVQPhotoSubmissionViewControllerDelegate {
    virtual ~KVQPhotoSubmissionViewControllerDelegate() = default;
    virtual void submissionWillStart() {}
    virtual void submissionDidStartWithKey(const QString & /*imageKey*/) {}
    /// Null on success.
    virtual void submissionDidFinish(const MaybeError & /*error*/) {}
    virtual void submissionDidCancel() {}
};

inline const QString kPexloSubmissionErrorDomain = u"KVQPexloSubmissionError"_s;
/// The reservation's reply was not an object.
inline constexpr int kPexloSubmissionErrorBadReservation = 1;
/// The photo could not be encoded for the upload.
inline constexpr int kPexloSubmissionErrorPhotoNotEncoded = 2;

/// The photo just taken for a challenge, with the challenge's name and points. Submitting reserves a place with the
/// photo-challenge service, uploads the photo to the storage target that the reservation names, and finishes as the
/// reservation says; the submission goes on after the screen has been swapped out.
class KVQPhotoSubmissionViewController : public ViewController {
public:
    /// The longer side of the uploaded photo, in pixels.
    static constexpr int kUploadSide = 1024;
    /// The widest that the photo, its caption and the button run.
    static constexpr int kContentWidth = 640;

    KVQPhotoSubmissionViewController();

    /// Told only while it lives, when it is a QObject, as the container is.
    void setDelegate(KVQPhotoSubmissionViewControllerDelegate *delegate) {
        m_delegate = delegate;
        m_delegateObject = dynamic_cast<QObject *>(delegate);
        m_delegateIsObject = m_delegateObject;
    }
    void setLeftLabelText(const QString &text) { m_leftLabelText = text; }
    void setRightLabelText(const QString &text) { m_rightLabelText = text; }
    const QString &rightLabelText() const { return m_rightLabelText; }
    void setPhoto(const QImage &photo) { m_photo = photo; }
    void setSubmissionParameters(const Value::Object &parameters) { m_submissionParameters = parameters; }

    void submitButtonPressed();
    void closeButtonTapped();
    /// The photo scaled so that its longer side is `kUploadSide`, up or down.
    static QImage uploadImage(const QImage &photo);

protected:
    QWidget *loadView() override;

private:
    /// The requests hold the screen, so that a chain runs to its end.
    void reservePlaceholderWithParameters(const Value::Object &parameters);
    void postImage(const QImage &image, const Value::Object &uploadForm);
    void finalizePostWithFinishForm(const Value::Object &finishForm);
    void finish(const MaybeError &error);
    std::shared_ptr<KVQPhotoSubmissionViewController> self();
    KVQPhotoSubmissionViewControllerDelegate *delegate() const {
        return !m_delegateIsObject || m_delegateObject ? m_delegate : nullptr;
    }

    KVQPhotoSubmissionViewControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QString m_leftLabelText;
    QString m_rightLabelText;
    QImage m_photo;
    Value::Object m_submissionParameters;
    std::shared_ptr<KVQBaseHttpClient> m_pexloHttpRequestOperationManager;
    Value::Object m_uploadForm;
    Value::Object m_finishForm;
};

} // namespace qh
