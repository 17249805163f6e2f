/*
 * Shows the photo taken for a challenge and sends it in three requests, each started by the reply
 * to the one before: a reservation, the upload of the JPEG and a closing request. The
 * reservation's reply brings the forms for the other two, kept in m_uploadForm and m_finishForm.
 * The delegate hears of the start, the image key and the end. As it may take this screen away in
 * the meantime, the callbacks hold a shared pointer to the controller.
 */
#include "features/photos/pexlo/KVQPhotoSubmissionViewController.h"

#include "foundation/OutsideValues.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Log.h"
#include "platform/http/Reachability.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QBuffer>
#include <QPainter>

namespace qh {
namespace {

// Gives no value when the image can't be encoded, a null one included, so that the caller can't
// take empty data for a photo. The buffer writes straight into data.
std::optional<QByteArray> jpegData(const QImage &image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 80))
        return std::nullopt;
    return data;
}

/// The photo as large as it fits, in a white border 10 points wide that hugs it.
class FramedPhoto : public View {
public:
    explicit FramedPhoto(QImage photo) : m_photo(std::move(photo)) {}

protected:
    void draw(QPainter &painter) override {
        constexpr int kBorder = 10;
        if (m_photo.isNull())
            return;
        // The border is taken off before fitting, so that it stays inside the view. With a view of
        // 320 by 420 and a photo of 1000 by 500, 300 by 400 is free, the photo becomes 300 by 150
        // at (10, 135), and the white covers 320 by 170 at (0, 125).
        const QSizeF fitted =
            QSizeF(m_photo.size()).scaled(QSizeF(size()) - QSizeF(2 * kBorder, 2 * kBorder), Qt::KeepAspectRatio);
        const QRectF photo(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.fillRect(photo.adjusted(-kBorder, -kBorder, kBorder, kBorder), Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(photo, m_photo);
    }

private:
    QImage m_photo;
};

} // namespace

KVQPhotoSubmissionViewController::KVQPhotoSubmissionViewController() = default;

// The controller must already be owned by a shared pointer, or shared_from_this() throws. The
// callbacks need this hold because the container lets go of the screen once the page is back,
// while requests may still be running.
std::shared_ptr<KVQPhotoSubmissionViewController> KVQPhotoSubmissionViewController::self() {
    return std::static_pointer_cast<KVQPhotoSubmissionViewController>(shared_from_this());
}

QWidget *KVQPhotoSubmissionViewController::loadView() {
    auto *view = new View(QColor(0x1c, 0x1c, 0x1e));
    view->setObjectName(u"pexlo_submission"_s);
    auto *bar = new NavigationBar;
    auto item = std::make_shared<NavigationItem>();
    item->setLeftBarButtonItem(BarButtonItem::withIcon(
        lf_bundleImageNamed(u"pexlo/back.png"_s), u"Back"_s, this, [this] { closeButtonTapped(); },
        BarButtonItem::Role::Back));
    bar->setTopItem(item);
    bar->setBarColor(themeColor(themeKey::kNavBarBackground, style::kBackground));
    bar->setTintColor(themeColor(themeKey::kNavBarText, style::kText));

    // The photo and the texts are read here once; changing the members later doesn't alter what is
    // shown.
    auto *imageView = new FramedPhoto(m_photo);
    imageView->setObjectName(u"pexlo_submission_photo"_s);
    auto *leftLabel = new Label;
    leftLabel->setObjectName(u"pexlo_challenge_name"_s);
    leftLabel->setText(m_leftLabelText);
    leftLabel->setFont(style::boldFont(18));
    leftLabel->setTextColor(Qt::white);
    leftLabel->setNumberOfLines(2);
    auto *rightLabel = new Label;
    rightLabel->setObjectName(u"pexlo_challenge_points"_s);
    rightLabel->setText(m_rightLabelText);
    rightLabel->setFont(style::boldFont(18));
    rightLabel->setTextColor(QColor(0xff, 0xd1, 0x3b));
    auto *submit = Button::filled(QuillhavenStrings::PexloSubmitPhoto(), themeAccentColor());
    submit->setObjectName(u"pexlo_submit"_s);
    submit->tapped.connect(this, [this] { submitButtonPressed(); });
    QWidget *content =
        column({grow(imageView), space(16), row({grow(leftLabel), rightLabel}).spacing(12), space(20), submit})
            .toWidget();
    // On a tablet the caption and the button stay with the photo instead of running from edge to edge.
    content->setMaximumWidth(kContentWidth);
    // The large weight lets the content take the width first, up to its maximum; the stretches on
    // both sides share the rest and keep it centred.
    column({bar, grow(row({stretch(), grow(content, 100), stretch()}).margins(20, 20))}).into(view);
    return view;
}

// Brings the longer side to kUploadSide and the other along in proportion: 4000 by 3000 becomes
// kUploadSide by three quarters of it. A smaller photo is enlarged the same way. Both sides are
// already worked out, so scaled() needn't keep the ratio itself.
QImage KVQPhotoSubmissionViewController::uploadImage(const QImage &photo) {
    if (photo.isNull())
        return {};
    const qreal factor = qreal(kUploadSide) / std::max(photo.width(), photo.height());
    return photo.scaled(qRound(photo.width() * factor), qRound(photo.height() * factor), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

// Nothing is dismissed here: the delegate decides, and the container answers by showing the camera
// again.
void KVQPhotoSubmissionViewController::closeButtonTapped() {
    if (delegate())
        delegate()->submissionDidCancel();
}

void KVQPhotoSubmissionViewController::submitButtonPressed() {
    // Offline, nothing is started and the screen stays, so the button can be pressed again.
    if (!Reachability::isOnline()) {
        lf_enqueueAlertWithTitle(QuillhavenStrings::ConnectionFailureError(),
                                 QuillhavenStrings::UnableToSubmitPhotoMessage(),
                                 QuillhavenStrings::DismissButtonTitle());
        return;
    }
    // A plain client: the photo-challenge service takes no client headers.
    m_pexloHttpRequestOperationManager = std::make_shared<KVQBaseHttpClient>(KVQWebServiceClientHelper::pexloBaseUrl());
    m_pexloHttpRequestOperationManager->requestSerializer.headers = {};
    // The request is queued before the delegate hears of the start, so its callback already holds
    // this controller when the delegate swaps the screen.
    reservePlaceholderWithParameters(m_submissionParameters);
    if (delegate())
        delegate()->submissionWillStart();
}

void KVQPhotoSubmissionViewController::reservePlaceholderWithParameters(const Value::Object &parameters) {
    logDebug("Reserving placeholder for pexlo upload.");
    KVQBaseHttpClient &client = *m_pexloHttpRequestOperationManager;
    // The client is captured too, so that an error cancels the queue this request ran in, even if
    // the member has since been given a new client.
    client.enqueue(client.operationWithRequest(
        client.requestSerializer.formRequest(u"POST"_s, client.absoluteUrl(u"submissions/reserve"_s), parameters),
        [self = self(), client = m_pexloHttpRequestOperationManager](const HttpReply &reply) {
            if (reply.error) {
                self->finish(reply.error);
                return client->operationQueue().cancelAllOperations();
            }
            // A reply of another kind, or one that says not where the photo goes, would leave the page waiting for
            // good.
            if (!reply.object.isObject() || !outside::id(reply.object["_upload_form"]["target"]) ||
                !outside::id(reply.object["_finish_form"]["target"]))
                return self->finish(Error{kPexloSubmissionErrorDomain,
                                          kPexloSubmissionErrorBadReservation,
                                          QuillhavenStrings::UnableToSubmitPhotoMessage(),
                                          {}});
            // The upload form is used right away; the finish form has to wait in its member until
            // the photo is stored.
            self->m_uploadForm = reply.object["_upload_form"].toObject();
            self->m_finishForm = reply.object["_finish_form"].toObject();
            // The key is announced before the photo is encoded or uploaded, so a failure can still
            // follow it.
            if (self->delegate())
                self->delegate()->submissionDidStartWithKey(Value(self->m_finishForm)["params"]["image_key"].toText());
            self->postImage(uploadImage(self->m_photo), self->m_uploadForm);
        }));
}

// Sends the JPEG to the reservation's target, with the form's params as fields beside it. The key
// in those params also goes with the file itself.
void KVQPhotoSubmissionViewController::postImage(const QImage &image, const Value::Object &uploadForm) {
    const Value form(uploadForm);
    const Value::Object params = form["params"].toObject();
    const QString key = params.value(u"key"_s).toText();
    logDebug("Posting pexlo image to s3 with ID: %@", key);
    // A null photo ends up here as well: uploadImage() hands it on as a null image, which
    // jpegData() can't encode, and the submission finishes with an error.
    const std::optional<QByteArray> jpeg = jpegData(image);
    KVQBaseHttpClient &client = *m_pexloHttpRequestOperationManager;
    // An empty upload would be taken, and finished, as the photo.
    if (!jpeg) {
        finish(Error{kPexloSubmissionErrorDomain,
                     kPexloSubmissionErrorPhotoNotEncoded,
                     QuillhavenStrings::UnableToSubmitPhotoMessage(),
                     {}});
        return client.operationQueue().cancelAllOperations();
    }
    HttpRequest request = client.requestSerializer.multipartRequest(
        form["target"].toText(), params, {{form["file_param"].toText(), key, u"image/jpg"_s, *jpeg}});
    // A method named by the form wins, in capitals, so "put" becomes PUT; without one, the request
    // keeps the method it was built with.
    if (const MaybeText method = form["method"].asText(); method && !method->isEmpty())
        request.method = method->toUpper();
    // The storage answers in XML, of which only the status counts.
    auto operation = std::make_shared<HttpRequestOperation>(
        std::move(request), ResponseSerializer::data(),
        [self = self(), client = m_pexloHttpRequestOperationManager](const HttpReply &reply) {
            if (reply.error) {
                self->finish(reply.error);
                return client->operationQueue().cancelAllOperations();
            }
            // The closing request may go out only now, once the upload has succeeded; sent
            // earlier, it would finish a submission that has no photo.
            self->finalizePostWithFinishForm(self->m_finishForm);
        });
    client.enqueue(operation);
}

void KVQPhotoSubmissionViewController::finalizePostWithFinishForm(const Value::Object &finishForm) {
    const Value form(finishForm);
    // A form with an empty method is sent as POST, one with "put" as PUT.
    const QString method = form["method"].toText().isEmpty() ? u"POST"_s : form["method"].toText().toUpper();
    KVQBaseHttpClient &client = *m_pexloHttpRequestOperationManager;
    // Of the last reply only the error is looked at; without one, the whole submission counts as
    // done.
    client.enqueue(client.operationWithRequest(
        client.requestSerializer.formRequest(method, form["target"].toText(), form["params"].toObject()),
        [self = self()](const HttpReply &reply) { self->finish(reply.error); }));
}

// The common end of a submission, whether the reservation, the encoding, the upload or the closing
// request decides it. An empty error means success, and the delegate is told in both cases.
void KVQPhotoSubmissionViewController::finish(const MaybeError &error) {
    if (error)
        logError("The photo challenge submission failed: %@", *error);
    if (delegate())
        delegate()->submissionDidFinish(error);
}

} // namespace qh
