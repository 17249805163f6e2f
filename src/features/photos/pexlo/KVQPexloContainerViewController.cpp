/*
 * Runs a photo challenge as one full-screen modal that shows a single child at a time: the game
 * page, the camera or the submission screen. The parameters of the page's camera link are checked
 * and kept in m_challengeParameters, the photo taken goes into m_submissionImage, and both feed a
 * new submission screen. Once sending starts, the page comes back and hears of the progress
 * through scripts. After the first embedding, each change of screen goes through
 * setCurrentViewController(), and m_shownChild is the child that the next transition moves out.
 */
#include "features/photos/pexlo/KVQPexloContainerViewController.h"

#include "features/photos/camera/KVQCameraViewController.h"
#include "foundation/OutsideValues.h"
#include "kit/web/WebView.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Format.h"

namespace qh {

KVQPexloContainerViewController::KVQPexloContainerViewController(QString pexloUrl) : m_pexloUrl(std::move(pexloUrl)) {
    setModalStyle(ModalStyle::FullScreen);
    setModalInPresentation(true);
}

QWidget *KVQPexloContainerViewController::loadView() {
    auto *view = new View(Qt::black);
    view->setObjectName(u"pexlo_container"_s);
    return view;
}

void KVQPexloContainerViewController::viewDidLoad() {
    m_webViewController = std::make_shared<KVQPexloWebViewController>(m_pexloUrl);
    m_webViewController->setDelegate(this);
    // The page is embedded directly, without a slide. m_shownChild has to be set as well, or the
    // first transition would have no old screen to move out and remove.
    m_currentViewController = m_webViewController;
    m_shownChild = m_webViewController;
    embedChild(m_webViewController, view());
}

// The inherited handling goes first; if it has nothing to go back to, the whole challenge is
// dismissed. The answer is true either way.
bool KVQPexloContainerViewController::goBack() {
    if (ViewController::goBack())
        return true;
    dismiss(true);
    return true;
}

// Only keys that the page's link really held are copied, so a missing one is left out rather than
// sent empty. The token is read from the selected event's user at the time of the call, not when
// the challenge was picked.
Value::Object KVQPexloContainerViewController::submissionParameters() const {
    Value::Object parameters;
    for (const char *key : {"challenge_code", "game_short_name"}) {
        if (m_challengeParameters.contains(QString::fromLatin1(key)))
            parameters.insert(QString::fromLatin1(key), m_challengeParameters.value(QString::fromLatin1(key)));
    }
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    if (user && user->isAuthenticated() && user->accessToken())
        parameters.insert(u"access_token"_s, *user->accessToken());
    return parameters;
}

// Stricter than submissionParameters(), which merely leaves the token out: without a signed-in
// user the challenge is turned down before the camera opens.
bool KVQPexloContainerViewController::areParametersCorrect(const Value::Object &parameters) {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    // The page's link names both; an empty one would only be refused once the photo is taken.
    return outside::id(parameters.value(u"challenge_code"_s)) && outside::id(parameters.value(u"game_short_name"_s)) &&
           user && user->isAuthenticated();
}

void KVQPexloContainerViewController::didSelectChallengeWithParameters(const Value::Object &parameters) {
    m_challengeParameters = parameters;
    displayImagePickerController();
}

void KVQPexloContainerViewController::setCurrentViewController(const ViewControllerPtr &controller,
                                                               PexloTransitionDirection direction) {
    transitionToChildViewController(controller, direction);
    m_currentViewController = controller;
}

// The page's controller is kept while other screens are shown, so coming back reuses it instead of
// starting the game anew.
void KVQPexloContainerViewController::displayWebViewController() {
    if (!m_webViewController) {
        m_webViewController = std::make_shared<KVQPexloWebViewController>(m_pexloUrl);
        m_webViewController->setDelegate(this);
    }
    setCurrentViewController(m_webViewController, PexloTransitionDirection::FromBottom);
}

void KVQPexloContainerViewController::displayImagePickerController() {
    KVQCameraViewControllerProxy::requestCameraWithCompletionBlock(
        guarded(this, [this](const std::shared_ptr<KVQCameraViewController> &camera, int, bool) {
            // Without a camera the current screen simply stays.
            if (!camera)
                return;
            // A null photo leaves nothing to submit, so the page returns. A real one must be
            // stored before the submission screen is built from it.
            camera->setCompletionBlock(guarded(this, [this](const QImage &photo) {
                if (photo.isNull())
                    return displayWebViewController();
                m_submissionImage = photo;
                displaySubmissionController();
            }));
            // Coming from the page, the page slides down off the camera. Coming from a cancelled
            // submission, the camera enters from the left, the reverse of the way the submission
            // screen came in.
            setCurrentViewController(camera, m_currentViewController == m_webViewController
                                                 ? PexloTransitionDirection::RevealDown
                                                 : PexloTransitionDirection::FromLeft);
        }));
}

void KVQPexloContainerViewController::displaySubmissionController() {
    // Each photo gets a new screen. Its texts and photo must be set before it is shown, because
    // its loadView() reads them just once.
    auto submission = std::make_shared<KVQPhotoSubmissionViewController>();
    submission->setLeftLabelText(m_challengeParameters.value(u"challenge_name"_s).toText());
    submission->setRightLabelText(formatText("+%@", m_challengeParameters.value(u"challenge_points"_s).toText()));
    submission->setPhoto(m_submissionImage);
    submission->setSubmissionParameters(submissionParameters());
    submission->setDelegate(this);
    setCurrentViewController(submission, PexloTransitionDirection::FromRight);
}

QString KVQPexloContainerViewController::scriptLiteral(const QString &text) {
    QString literal;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
        case '\'':
        case '"':
            literal += u'\\' + QString(c);
            break;
        case '\n':
            literal += u"\\n"_s;
            break;
        case '\r':
            literal += u"\\r"_s;
            break;
        case 0x2028:
        case 0x2029:
        case '<':
            literal += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
            break;
        default:
            literal += c;
        }
    }
    return u'\'' + literal + u'\'';
}

void KVQPexloContainerViewController::runScript(const QString &script) {
    if (m_webViewController && m_webViewController->webView())
        m_webViewController->webView()->evaluateScript(script);
}

void KVQPexloContainerViewController::submissionWillStart() {
    // The page is told before it slides back in; its controller is still held, so the script can
    // reach it off screen.
    runScript(formatText("Client.submissionPending(%@)",
                         scriptLiteral(m_challengeParameters.value(u"challenge_code"_s).toText())));
    displayWebViewController();
}

void KVQPexloContainerViewController::submissionDidStartWithKey(const QString &imageKey) {
    runScript(formatText("Client.submissionSent(%@,%@)", scriptLiteral(imageKey),
                         scriptLiteral(m_challengeParameters.value(u"challenge_code"_s).toText())));
}

// Only a failure is passed on to the page from here; a success runs no script.
void KVQPexloContainerViewController::submissionDidFinish(const MaybeError &error) {
    if (error)
        runScript(formatText("Client.submissionFailed(%@)",
                             scriptLiteral(m_challengeParameters.value(u"challenge_code"_s).toText())));
}

void KVQPexloContainerViewController::transitionToChildViewController(const ViewControllerPtr &controller,
                                                                      PexloTransitionDirection direction) {
    const ViewControllerPtr old = m_shownChild;
    // A null controller, the child already shown or a view not yet loaded leaves the screen as it
    // is.
    if (!controller || controller == old || !isViewLoaded())
        return;
    // A slide still running is ended before m_shownChild changes, so that two don't move the views
    // at once.
    m_transition.finish();
    m_shownChild = controller;
    embedChild(controller, view());
    QWidget *incoming = controller->view();
    QWidget *outgoing = old ? old->viewIfLoaded() : nullptr;
    const int W = view()->width(), H = view()->height();
    // start is where the new view begins, end is how far the old one has moved when the slide is
    // over. With W = 400 and FromRight, at a progress of 0.25 the new view is at x = 300 and the
    // old one at x = -100, so their edges touch. FromBottom has a zero end: the old view stands
    // still and is covered.
    QPoint start, end;
    switch (direction) {
    case PexloTransitionDirection::FromRight:
        start = {W, 0}, end = {-W, 0};
        break;
    case PexloTransitionDirection::FromLeft:
        start = {-W, 0}, end = {W, 0};
        break;
    case PexloTransitionDirection::FromBottom:
        start = {0, H}, end = {0, 0};
        break;
    case PexloTransitionDirection::RevealDown:
        start = {0, 0}, end = {0, H};
        break;
    }
    // For RevealDown the new view already lies in its final place and must stay beneath the old
    // one; on top, it would hide the movement.
    if (direction == PexloTransitionDirection::RevealDown && outgoing)
        outgoing->raise();
    else
        incoming->raise();
    incoming->move(start);
    // Either view may be deleted during the slide, hence the QPointers. The old controller is held
    // by a shared pointer until the end, where it is removed.
    m_transition.start(
        kTransitionDuration,
        [incoming = QPointer(incoming), outgoing = QPointer(outgoing), start, end](qreal progress) {
            if (incoming)
                incoming->move(start * (1 - progress));
            if (outgoing)
                outgoing->move(end * progress);
        },
        [this, old, incoming = QPointer(incoming)] {
            if (incoming)
                incoming->move(0, 0);
            // The old child may have become the shown one again by now, and must then stay.
            if (old && old != m_shownChild)
                old->removeFromParent();
        },
        QEasingCurve::InQuad);
}

} // namespace qh
