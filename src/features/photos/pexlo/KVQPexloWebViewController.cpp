/*
 * Shows the game page in a web view and turns some of its links into actions of the app. Addresses
 * the web view wants to load pass through shouldStartLoad(), which lets ordinary ones through and
 * handles the others itself. A camera link's query goes to the delegate, which first judges the
 * parameters and then takes over; a refusal ends in an alert and an error report. The toolbar
 * starts hidden and then follows the page's script, asked when a load is allowed and again when it
 * finishes.
 */
#include "features/photos/pexlo/KVQPexloWebViewController.h"

#include "detail/sharing/KVQMailComposeManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/web/WebView.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Log.h"
#include "telemetry/KVQBugReporterManager.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

// Compared as a whole and with case, while the camera link is only a prefix, because the
// challenge's parameters follow it as a query.
const QString kCloseLink = u"kv://close/browser"_s;
const QString kCameraLink = u"kv://camera"_s;

} // namespace

QWidget *KVQPexloWebViewController::loadView() {
    auto *view = new View(style::kBackground);
    view->setObjectName(u"pexlo_page"_s);
    m_webView = new WebView;
    m_webView->setObjectName(u"pexlo_web_view"_s);
    m_toolbar = new View(style::kGroupedBackground);
    m_toolbar->setHairlines(Qt::TopEdge);
    m_toolbar->setFixedHeight(44);
    m_back = new Button(lf_bundleImageNamed(u"pexlo/back.png"_s), u"Back"_s);
    m_forward = new Button(lf_bundleImageNamed(u"pexlo/forward.png"_s), u"Forward"_s);
    m_back->setObjectName(u"pexlo_back"_s);
    m_forward->setObjectName(u"pexlo_forward"_s);
    // There is no history yet; updateHistoryButtons() turns these on after a load, where it leads
    // somewhere.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    auto *close = new Button(lf_bundleImageNamed(u"pexlo/close.png"_s), QuillhavenStrings::CloseButtonTitle());
    close->setObjectName(u"pexlo_close"_s);
    m_back->tapped.connect(this, [this] { m_webView->goBack(); });
    m_forward->tapped.connect(this, [this] { m_webView->goForward(); });
    close->tapped.connect(this, [this] { closeButtonTapped(); });
    row({m_back.data(), m_forward.data(), stretch(), close}).spacing(8).margins(12, 0).into(m_toolbar);
    m_toolbar->hide();
    column({grow(m_webView.data()), m_toolbar.data()}).into(view);
    // Left out of the column, so viewDidLayoutSubviews() has to place it.
    m_activityIndicator = new ActivityIndicator(view);
    return view;
}

void KVQPexloWebViewController::viewDidLoad() {
    // The handlers are set before load() below, so that the very first address is checked too.
    m_webView->shouldStartLoad = [this](const WebRequest &request) { return shouldStartLoad(request.url); };
    m_webView->didStartLoad.connect(this, [this] { m_activityIndicator->startAnimating(); });
    m_webView->didFinishLoad.connect(this, [this] {
        m_activityIndicator->stopAnimating();
        updateHistoryButtons();
        showHideToolbar();
    });
    // A failed load stops the indicator but leaves the toolbar as it was.
    m_webView->didFailLoad.connect(this, [this](const Error &) {
        m_activityIndicator->stopAnimating();
        updateHistoryButtons();
    });
    if (!m_url.isEmpty())
        m_webView->load(m_url);
}

void KVQPexloWebViewController::viewDidLayoutSubviews() {
    // In a view of 400 by 800 the centre is (199, 399) and that of a 20 by 20 indicator (9, 9), so
    // it goes to (190, 390).
    m_activityIndicator->move(view()->rect().center() - m_activityIndicator->rect().center());
}

// A parent that is no delegate, or no parent at all, leaves the one from setDelegate() in force.
void KVQPexloWebViewController::viewWillAppear(bool) {
    // The container is the delegate, whichever container holds the page now.
    if (auto *delegate = dynamic_cast<KVQPexloWebViewControllerDelegate *>(parentController()))
        m_delegate = delegate;
}

// Counts as hidden before the view is loaded. Unlike isVisible(), isHidden() doesn't depend on the
// parents being on screen.
bool KVQPexloWebViewController::isToolbarHidden() const {
    return !m_toolbar || m_toolbar->isHidden();
}

bool KVQPexloWebViewController::shouldStartLoad(const QString &url) {
    // Links of this scheme are refused to the web view even when they match neither constant; such
    // a link does nothing.
    if (url.startsWith(u"kv://"_s, Qt::CaseInsensitive)) {
        if (url == kCloseLink) {
            closeButtonTapped();
        } else if (url.startsWith(kCameraLink, Qt::CaseInsensitive)) {
            const std::optional<Url> link = Url::fromString(url);
            openCameraForChallenge(link ? link->queryParameters().value_or(Value::Object()) : Value::Object());
        }
        return false;
    }
    if (url.startsWith(u"mailto:"_s, Qt::CaseInsensitive)) {
        // A mail link that can't be parsed opens nothing and is still not loaded.
        if (const std::optional<Url> link = Url::fromString(url))
            KVQMailComposeManager::openComposeWithInvocation(KVQMailComposeInvocation::invocationWithMailToParameters(
                link->mailToParameterDictionary().value_or(Value::Object())));
        return false;
    }
    // The page may ask for the toolbar to go as soon as it starts.
    showHideToolbar();
    return true;
}

void KVQPexloWebViewController::openCameraForChallenge(const Value::Object &parameters) {
    logInfo("open camera for pexlo! %@", Value(parameters));
    // The check must come first, as the container goes straight on to the camera once a challenge
    // is selected. Having no delegate counts as a refusal.
    if (m_delegate && m_delegate->areParametersCorrect(parameters)) {
        m_delegate->didSelectChallengeWithParameters(parameters);
        return;
    }
    lf_enqueueAlertWithTitle(QuillhavenStrings::Error(), QuillhavenStrings::PexloBadParamsErrString(),
                             QuillhavenStrings::OKButtonTitle());
    KVQBugReporterManager::sharedInstance().logErrorObject(Error{u"KVQPexloParameterError"_s, 404, {}, parameters},
                                                           u"pexlo parameters error"_s);
}

void KVQPexloWebViewController::showHideToolbar() {
    if (!m_webView)
        return;
    // The callback holds the toolbar by QPointer and not this controller, so an answer that comes
    // after the toolbar is gone does nothing. Only a boolean true hides the toolbar; another
    // answer, such as undefined, shows it.
    m_webView->evaluateScript(u"Client.browserExitNavigationPresent()"_s, [toolbar = m_toolbar](const Value &value) {
        if (toolbar)
            toolbar->setVisible(!(value.isBool() && value.toBool()));
    });
}

// Called only from the load handlers set in viewDidLoad(), when the buttons already exist.
void KVQPexloWebViewController::updateHistoryButtons() {
    m_back->setEnabled(m_webView->canGoBack());
    m_forward->setEnabled(m_webView->canGoForward());
}

void KVQPexloWebViewController::closeButtonTapped() {
    // The page closes the whole game, container and all.
    ViewController *screen = this;
    // Inside a container without a parent this ends at the container; a page on its own dismisses
    // itself.
    while (screen->parentController())
        screen = screen->parentController();
    screen->dismiss(true);
}

} // namespace qh
