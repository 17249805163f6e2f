/*
 * Turns a tap on the account button into a token check, and the outcome of that check into the
 * next screen or alert. The sheet offers logging out or going on to the check. A limited token
 * leads to the login and sign-up alert, another known state to the account page, and an unknown
 * one to a popup or to nothing. No state is kept between calls, so the user, the window and the
 * selected event are looked up anew each time.
 */
#include "navigation/alerts/KVQAccountButtonResponder.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"
#include "sync/accounts/KVQUserHttpClient.h"

namespace qh {

ActionSheetPtr KVQAccountButtonResponder::optionsActionSheet() {
    const auto sheet = std::make_shared<ActionSheet>();
    sheet->addDestructiveButton(QuillhavenStrings::LogOutButtonTitle(), [] {
        // Looked up at the tap, not when the sheet is built, so a sheet that is still up without a
        // user does nothing.
        if (const UserPtr user = User::applicationUser())
            user->logout();
    });
    sheet->addButton(QuillhavenStrings::AccountButtonTitle(), respondToAccountButtonAction);
    sheet->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    return sheet;
}

void KVQAccountButtonResponder::respondToAccountButtonAction() {
    const UserPtr user = User::applicationUser();
    Window *window = getRootWindow();
    if (!user || !window)
        return;

    // Held weakly, because the overlay may be destroyed before the check answers.
    const QPointer<ProgressOverlay> overlay = ProgressOverlay::showIn(window);
    user->runAccessTokenCheckWithResponse(guarded(window, [overlay](TokenState state, TokenCheckError error) {
        if (overlay)
            overlay->dismiss();

        // The state is tested before the error, which counts only when the state is Unknown. An
        // Unknown state with any other error ends silently.
        if (state == TokenState::Limited)
            displayLoginSignUpModal();
        else if (state != TokenState::Unknown)
            KVQShowUserAccount();
        else if (error == TokenCheckError::NoConnectivity)
            KVQPopup(QuillhavenStrings::ConnectionFailureError(), QuillhavenStrings::CheckConnectivityMessage());
    }));
}

void KVQAccountButtonResponder::displayLoginSignUpModal() {
    // Built before the alert is queued, so both buttons return to the event selected now, even if
    // the alert waits its turn. With event 42 the route ends in eventOid=42; with no event the
    // value is left empty.
    const QString callback = formatText(u"%@userEdit/?url=account&eventOid=%@"_s, appUrlScheme().value_or(QString()),
                                        Event::selectedEventOid().value_or(QString()));
    const AlertPtr alert =
        lf_alertWithTitle(QuillhavenStrings::AccountMergeTitle(), QuillhavenStrings::AccountMergeMessage());
    alert->addButton(QuillhavenStrings::LogInButtonTitle(),
                     [callback] { KVQUserHttpClient::authenticateToLanternFieldWithCallbackUrl(callback); });
    alert->addButton(QuillhavenStrings::SignUpButtonTitle(),
                     [callback] { KVQUserHttpClient::signUpToLanternFieldWithCallbackUrl(callback); });
    alert->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    lf_enqueue(alert);
}

} // namespace qh
