/*
 * Shows a card in a modal popover with one of three faces: a sign-in prompt, a loading face, or
 * the badge with its QR code. KVQBadgeView builds the parts of one face; KVQMyBadgeController
 * creates all three and cross-fades between them. The first load, a change in the badge store and
 * the time-out all go through updateMyBadgeView, which fetches on a queue and hands the result to
 * showBadge. changeCurrentBadgeView then picks the face from the sign-in state and m_badgeLoaded.
 * m_fetches numbers the fetches so that an overtaken result is dropped, and m_dataLoadTimedOut
 * decides between spinner and message.
 */
#include "features/leads/KVQMyBadgeController.h"

#include "foundation/OutsideValues.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/containers/KVQModalPopoverViewTransition.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "platform/Timer.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"

#include <QMouseEvent>

namespace qh {
namespace {

using namespace QuillhavenStrings;

constexpr int kCardWidth = 300;
constexpr int kAvatarSize = 72;
// Side of the code on the card. showBadge sizes the image against twice this, a box of 400 by 400.
constexpr int kCodeSize = 200;
/// Done stands clear of the status bar, as far from the edge as a bar's buttons.
constexpr int kDoneButtonTop = 25;
// Adds to the button's own side margin of 10, so the title stays at least 16 from the right edge.
constexpr int kDoneButtonRight = 6;
constexpr Seconds kMessageFade{1.4};

// The user is reached through the selected event, so without an event there is no user and
// isSignedIn() is false.
UserPtr eventUser() {
    const Event::Ptr event = Event::selectedEvent();
    return event ? event->user() : nullptr;
}

bool isSignedIn() {
    const UserPtr user = eventUser();
    return user && user->isAuthenticated();
}

Label *centredLabel(const QFont &font, const QColor &color, const QString &name) {
    auto *label = new Label({}, font, color, 0);
    label->setAlignment(Qt::AlignHCenter);
    label->setObjectName(name);
    return label;
}

/// An outline in the primary colour that fills with it while pressed or selected, the title then in the secondary.
void setGhostButtonColors(Button *button, const QColor &primary, const QColor &secondary) {
    button->setCornerRadius(5);
    button->setBorder(primary, 1);
    button->setTitleColor(primary);
    for (const ControlState state : {ControlState::Highlighted, ControlState::Selected}) {
        button->setBackgroundColor(primary, state);
        button->setTitleColor(secondary, state);
    }
}

} // namespace

// Parts that a face lacks keep their null default, so their accessors return null: messageLabel()
// on the Badge face, loginButton() on the Loading and Badge faces. Code that loops over the faces
// has to check for this.
KVQBadgeView::KVQBadgeView(Face face)
    : m_face(face), m_titleLabel(centredLabel(style::boldFont(17), Qt::white, u"badge_title"_s)),
      m_profileAvatarImageView(new ImageView(lf_defaultAvatarImage(), ContentMode::AspectFill)) {
    setCornerRadius(12);
    m_titleLabel->setText(MyBadge());
    m_profileAvatarImageView->setFixedSize(kAvatarSize, kAvatarSize);
    m_profileAvatarImageView->setCornerRadius(kAvatarSize / 2.0);
    m_profileAvatarImageView->setObjectName(u"badge_avatar"_s);

    // The badge lies on a white card; the other faces write on the face's own colour, in the bar's text colour.
    Stack content = column({centered(m_profileAvatarImageView)}).spacing(8);
    switch (face) {
    case Face::Badge:
        setObjectName(u"my_badge_face"_s);
        m_cardViewBackground = new View(Qt::white);
        m_cardViewBackground->setCornerRadius(8);
        m_cardViewBackground->setObjectName(u"badge_card"_s);
        m_profileNameLabel = centredLabel(style::boldFont(20), style::kText, u"badge_name"_s);
        m_profileTitleLabel = centredLabel(style::font(15), style::kSecondaryText, u"badge_job_title"_s);
        m_profileCompanyLabel = centredLabel(style::font(15), style::kSecondaryText, u"badge_organization"_s);
        m_qrCodeImageView = new ImageView(Image(), ContentMode::AspectFit);
        m_qrCodeImageView->setFixedSize(kCodeSize, kCodeSize);
        m_qrCodeImageView->setObjectName(u"badge_qr_code"_s);
        content.add(m_profileNameLabel);
        content.add(m_profileTitleLabel);
        content.add(m_profileCompanyLabel);
        content.add(space(6));
        content.add(centered(m_qrCodeImageView));
        content.margins(16, 18).into(m_cardViewBackground);
        column({m_titleLabel, m_cardViewBackground}).spacing(12).margins(14, 16).into(this);
        // This face leaves early because its layout differs, with the title above a separate card,
        // and because it has no spinner to colour.
        return;
    case Face::Placeholder:
        setObjectName(u"my_badge_placeholder"_s);
        m_messageLabel = centredLabel(style::font(15), Qt::white, u"badge_message"_s);
        m_messageLabel->setText(MyBadgeSignInMessage());
        m_loginButton = new Button(LogInButtonTitle());
        m_loginButton->setFont(style::boldFont(15));
        m_loginButton->setContentsMargins(20, 12, 20, 13);
        m_loginButton->setObjectName(u"badge_login"_s);
        content.add(m_messageLabel);
        content.add(space(4));
        content.add(m_loginButton);
        break;
    case Face::Loading:
        setObjectName(u"my_badge_loading"_s);
        m_messageLabel = centredLabel(style::font(15), Qt::white, u"badge_message"_s);
        m_messageLabel->setText(MyBadgeNotLoadedMessage());
        // Hidden until setDataLoading(false) fades it in.
        m_messageLabel->hide();
        m_loadingActivityIndicator = new ActivityIndicator(nullptr, ActivityIndicator::kLarge);
        content.add(centered(m_loadingActivityIndicator));
        content.add(m_messageLabel);
        break;
    }
    column({m_titleLabel, content.margins(QMargins(16, 6, 16, 10))}).spacing(12).margins(14, 16).into(this);
    // m_spinnerOpacity is still 0 here, so the spinner starts out transparent and the first
    // setDataLoading(true) fades it in.
    setSpinnerColor(Qt::white);
}

// Colour and opacity are stored apart, so a theme change in the middle of a fade swaps the colour
// and keeps the opacity reached so far. On a face without a spinner the colour is only stored.
void KVQBadgeView::setSpinnerColor(const QColor &color) {
    m_spinnerColor = color;
    if (m_loadingActivityIndicator)
        m_loadingActivityIndicator->setColor(style::faded(m_spinnerColor, m_spinnerOpacity));
}

// An unchanged state returns at once, so repeated calls do not restart a fade. The Loading face
// creates spinner and message together, which is why the check for the spinner covers the message
// too.
void KVQBadgeView::setDataLoading(bool loading) {
    if (!m_loadingActivityIndicator || loading == m_isDataLoading)
        return;
    m_isDataLoading = loading;
    // The animation callbacks hold both weakly, since the widgets may be deleted before the fade
    // ends.
    const QPointer<Label> message = m_messageLabel;
    const QPointer<ActivityIndicator> spinner = m_loadingActivityIndicator;
    // Whatever fades in has to be visible before the animation starts; whatever fades out is
    // hidden only once it has finished.
    if (loading) {
        spinner->show();
        spinner->startAnimating();
    } else {
        message->show();
    }
    // The fade starts from the present values, so a reversal goes on from where it is: a message
    // at 0.4 fades from 0.4 to 0 without first jumping to 1. The first call with true also takes
    // the hidden message down to 0, so that it later appears gradually.
    const qreal messageFrom = alpha(message), spinnerFrom = m_spinnerOpacity;
    const qreal messageTo = loading ? 0 : 1, spinnerTo = loading ? 1 : 0;
    animate(
        this, durationIf(true, kMessageFade),
        [=, this](qreal progress) {
            if (message)
                setAlpha(message, std::lerp(messageFrom, messageTo, progress));
            m_spinnerOpacity = std::lerp(spinnerFrom, spinnerTo, progress);
            if (spinner)
                spinner->setColor(style::faded(m_spinnerColor, m_spinnerOpacity));
        },
        [=] {
            if (loading && message)
                message->hide();
            if (!loading && spinner) {
                // The fade only makes the spinner transparent, so it is stopped here instead of
                // turning on unseen.
                spinner->stopAnimating();
                spinner->hide();
            }
        });
}

KVQMyBadgeController::KVQMyBadgeController() {
    setModalTransition(std::make_shared<KVQModalPopoverViewTransition>());
    // A badge or its code stored in the background shows at once.
    Badge::store().changed.connect(this, [this](const EntityClass *type) {
        // The signal carries the type of entity that changed; changes to other types do not cause
        // a fetch.
        if (type == &Badge::entityClass())
            updateMyBadgeView();
    });
}

// All three faces are created hidden and outside any layout. setCurrentBadgeView lays out and
// shows the wanted one, while the update methods can already fill and colour the others.
QWidget *KVQMyBadgeController::loadView() {
    auto *root = new View;
    root->setObjectName(u"my_badge"_s);
    m_badgeContainerView = new View(root);
    m_badgeContainerView->setFixedWidth(kCardWidth);
    m_badgePlaceholderView = new KVQBadgeView(KVQBadgeView::Face::Placeholder);
    m_badgeLoadingView = new KVQBadgeView(KVQBadgeView::Face::Loading);
    m_myBadgeView = new KVQBadgeView(KVQBadgeView::Face::Badge);
    for (KVQBadgeView *face : {m_badgePlaceholderView.data(), m_badgeLoadingView.data(), m_myBadgeView.data()}) {
        face->setParent(m_badgeContainerView);
        face->hide();
    }
    m_doneButton = new Button(DoneButtonTitle());
    m_doneButton->setObjectName(u"badge_done"_s);
    m_doneButton->setTitleColor(Qt::white);
    m_doneButton->setFont(style::boldFont(16));
    m_doneButton->setContentsMargins(10, 0, 10, 0);
    m_doneButton->setMinimumSize(style::kTouchTarget, style::kTouchTarget);
    column({row({stretch(), m_doneButton.data()}).margins(QMargins(0, kDoneButtonTop, kDoneButtonRight, 0)), stretch(),
            // Not aligned, so that the card is as tall as its wrapped texts need.
            row({stretch(), m_badgeContainerView.data(), stretch()}), stretch(2)})
        .into(root);
    return root;
}

void KVQMyBadgeController::viewDidLoad() {
    // A badge that reaches the store after this point is picked up through the change signal
    // connected in the constructor.
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
        manager->runBackgroundProcessWithIdentifier(kKVQAggregateSync);
    // A face is set before the fetch starts, so that the card is not empty while the fetch runs.
    // This first call has no previous face and returns before it applies the theme, hence the
    // separate updateViewTheme() below.
    setCurrentBadgeView(isSignedIn() ? m_badgeLoadingView : m_badgePlaceholderView);
    updateMyBadgeView();
    updatePlaceholderBadgeView();
    updateBadgeLoadingView();
    updateViewTheme();
    // Tablets show no Done button; a tap beside the card closes the screen there.
    m_doneButton->setVisible(!Device::isTablet());
    m_doneButton->tapped.connect(this, [this] { dismiss(true); });
    m_badgePlaceholderView->loginButton()->tapped.connect(this, [this] { loginButtonTapped(); });
    followTheme(this, [this] { updateViewTheme(); });
}

// Each appearance starts a time-out and makes a new tap recogniser. The one before is dropped
// first, so that a single tap is not handled by two of them.
void KVQMyBadgeController::viewDidAppear(bool) {
    callAfter(kLoadTimeOut, this, [this] {
        // The flag changes nothing on screen by itself; the new fetch does. If that finds no code,
        // showBadge swaps the spinner for the message, and if it finds one the badge shows. The
        // flag is not reset, so the loading face keeps its message from then on.
        m_dataLoadTimedOut = true;
        updateMyBadgeView();
    });
    if (m_tapBehindGestureRecognizer)
        m_tapBehindGestureRecognizer->deleteLater();
    auto *behind = new TapGesture(view());
    // The tap's position is relative to the root view, while handleTapBehind expects global
    // coordinates and maps them into the current face.
    behind->tapped.connect(this, [this, behind] { handleTapBehind(view()->mapToGlobal(behind->location())); });
    m_tapBehindGestureRecognizer = behind;
}

// Without a signed-in user and an event that has an oid, nothing is fetched and only the face is
// chosen again. Otherwise the fetch takes the next number: if fetch 3 starts while 2 is still
// running, the result of 2 finds m_fetches at 3 and is ignored, whichever of them ends first.
void KVQMyBadgeController::updateMyBadgeView() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = eventUser();
    if (!isSignedIn() || !event || !event->oid) {
        m_badgeLoaded = false;
        return changeCurrentBadgeView();
    }
    const std::uint64_t fetch = ++m_fetches;
    const auto fetched = guarded(this, [this, fetch](const Badge::Ptr &badge) {
        if (fetch == m_fetches)
            showBadge(badge);
    });
    // The identifiers are copied into the task, so it does not reach into the event or the user. A
    // user without an oid is looked up under an empty string.
    globalQueue().async([eventOid = *event->oid, userOid = user->oid().value_or(QString()), fetched] {
        fetched(Badge::fetchBadgeForEventOid(eventOid, userOid));
    });
}

// Only a badge with a code image counts as loaded. A null badge and a badge without a code are
// treated alike, and both lead a signed-in user to the loading face.
void KVQMyBadgeController::showBadge(const Badge::Ptr &badge) {
    const QImage code = badge ? badge->qrCodeImage() : QImage();
    m_badgeLoaded = !code.isNull();
    if (m_badgeLoaded) {
        m_myBadgeView->profileNameLabel()->setText(badge->name.value_or(QString()));
        m_myBadgeView->profileTitleLabel()->setText(badge->jobTitle.value_or(QString()));
        m_myBadgeView->profileCompanyLabel()->setText(badge->organizationName.value_or(QString()));
        // The code's modules stay sharp at any size.
        const QImage sharp =
            code.scaled(code.size() * outside::enlargement(code.size(), QSize(kCodeSize, kCodeSize) * 2),
                        Qt::KeepAspectRatio, Qt::FastTransformation);
        m_myBadgeView->qrCodeImageView()->setImage(Image(sharp));
        const UserPtr user = eventUser();
        loadImage(m_myBadgeView->profileAvatarImageView(), user ? user->avatarUrl() : std::nullopt,
                  lf_defaultAvatarImage());
    } else {
        updateBadgeLoadingView();
    }
    changeCurrentBadgeView();
}

void KVQMyBadgeController::updatePlaceholderBadgeView() {
    m_badgePlaceholderView->profileAvatarImageView()->setImage(lf_defaultAvatarImage());
}

// setDataLoading ignores an unchanged state, so this may run after each fetch that brings no code
// without disturbing the spinner.
void KVQMyBadgeController::updateBadgeLoadingView() {
    m_badgeLoadingView->profileAvatarImageView()->setImage(lf_defaultAvatarImage());
    m_badgeLoadingView->setDataLoading(!m_dataLoadTimedOut);
}

// The sign-in state outranks the loaded flag: a signed-out user gets the placeholder even while
// m_badgeLoaded is true.
void KVQMyBadgeController::changeCurrentBadgeView() {
    KVQBadgeView *wanted = !KVQIsAuthenticatedUser() ? m_badgePlaceholderView
                           : m_badgeLoaded           ? m_myBadgeView
                                                     : m_badgeLoadingView;
    if (wanted != m_currentBadgeView)
        setCurrentBadgeView(wanted);
}

// The first face appears at once, having nothing to fade from. Later ones cross-fade over 500
// milliseconds: at a progress of 0.25 the new face is at an opacity of 0.25 and the old one at
// 0.75.
void KVQMyBadgeController::setCurrentBadgeView(KVQBadgeView *face) {
    if (!face || face == m_currentBadgeView)
        return;
    const QPointer<KVQBadgeView> previous = m_currentBadgeView;
    m_currentBadgeView = face;
    fill(m_badgeContainerView, face);
    face->show();
    // The new face goes on top, because the old one stays visible beneath it until the fade ends.
    face->raise();
    if (!previous)
        return;
    updateViewTheme();
    const QPointer<KVQBadgeView> next = face;
    setAlpha(next, 0);
    animate(
        face, durationIf(true, Seconds(kFaceChangeDuration)),
        [next, previous](qreal progress) {
            if (next)
                setAlpha(next, progress);
            if (previous)
                setAlpha(previous, 1 - progress);
        },
        [next, previous] {
            if (previous) {
                // The old face shares the container's layout during the fade and leaves it only
                // now, so that its size stops counting towards the card's height. Its opacity
                // returns to 1 for its next use.
                previous->hide();
                setAlpha(previous, 1);
                if (previous->parentWidget() && previous->parentWidget()->layout())
                    previous->parentWidget()->layout()->removeWidget(previous);
            }
            if (next)
                setAlpha(next, 1);
        });
}

// Hidden faces are coloured along with the shown one. Both colours have a fallback for a theme
// that lacks the key.
void KVQMyBadgeController::updateViewTheme() {
    const QColor background = themeColor(themeKey::kNavBarBackground, style::kTint);
    const QColor text = themeColor(themeKey::kNavBarText, Qt::white);
    for (KVQBadgeView *face : {m_badgePlaceholderView.data(), m_badgeLoadingView.data(), m_myBadgeView.data()}) {
        if (!face)
            continue;
        face->setBackgroundColor(background);
        face->titleLabel()->setTextColor(text);
        if (face->messageLabel())
            face->messageLabel()->setTextColor(text);
        face->setSpinnerColor(text);
    }
    // At rest the outline and title take the text colour; when pressed, the title takes the card's
    // background colour and so stays readable on the filled button.
    if (m_badgePlaceholderView && m_badgePlaceholderView->loginButton())
        setGhostButtonColors(m_badgePlaceholderView->loginButton(), text, background);
}

void KVQMyBadgeController::viewWillDisappear(bool) {
    // Later, since the tap that closes the screen is still being delivered.
    if (m_tapBehindGestureRecognizer)
        m_tapBehindGestureRecognizer->deleteLater();
    m_tapBehindGestureRecognizer = nullptr;
}

// Returns whether the tap closed the screen. The pointer is cleared before dismiss(), so
// viewWillDisappear finds no recogniser left to delete.
bool KVQMyBadgeController::handleTapBehind(QPoint globalPosition) {
    // A tap on the card does nothing; one beside it closes the screen.
    if (!m_currentBadgeView || m_currentBadgeView->rect().contains(m_currentBadgeView->mapFromGlobal(globalPosition)))
        return false;
    if (m_tapBehindGestureRecognizer)
        m_tapBehindGestureRecognizer->deleteLater();
    m_tapBehindGestureRecognizer = nullptr;
    dismiss(true);
    return true;
}

// Sign-in starts from the callback of dismiss(), which captures the event's oid and not the
// controller, so it does not depend on the controller still being there. An oid of 42 makes the
// callback address end in myBadge/?eventOid=42, and a missing oid leaves the value blank. The
// scheme text is put directly before myBadge, so it has to bring its own separator.
void KVQMyBadgeController::loginButtonTapped() {
    const MaybeText eventOid = Event::selectedEventOid();
    dismiss(true, [eventOid] {
        KVQUserHttpClient::authenticateToLanternFieldWithCallbackUrl(
            formatText(u"%@myBadge/?eventOid=%@"_s, appUrlScheme().value_or(QString()), eventOid.value_or(QString())));
    });
}

} // namespace qh
