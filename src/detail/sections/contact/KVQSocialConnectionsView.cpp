/*
 * Shows a contact's social networks as a row of round buttons and lets the user connect on each.
 * Setting the contact shows the services at hand and asks for fresh ones, and each new list
 * rebuilds the row. A tap disables its button until an answer updates it, or a failure enables it
 * again and may raise an alert. The services and the buttons are two lists matched by index, so
 * they must change together. Answers can come late, so they are checked against the contact now
 * shown.
 */
#include "detail/sections/contact/KVQSocialConnectionsView.h"

#include "events/launch/KVQEventContextStore.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/controls/Button.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"
#include "platform/http/UrlError.h"
#include "sync/http/ResponseSerializer.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QUrl>

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

constexpr int kButtonSize = 44;
constexpr int kSpacing = 16;

struct Network {
    const char *service;
    const char *name;
    const char *icon;
};

constexpr std::array kNetworks{
    Network{"linkedin", "LinkedIn", "social-connections/linkedin.png"},
    Network{"twitter", "Twitter", "social-connections/twitter.png"},
    Network{"facebook", "Facebook", "social-connections/facebook.png"},
    Network{"website", "Website", "social-connections/website.png"},
};

// Null for a service that is not in the table; the name and the icon then fall back to general
// ones. The comparison is case-sensitive.
const Network *networkOf(const QString &service) {
    for (const Network &network : kNetworks) {
        if (service == QLatin1String(network.service))
            return &network;
    }
    return nullptr;
}

QString nameOf(const QString &service) {
    if (const Network *network = networkOf(service))
        return QString::fromLatin1(network->name);
    // An unlisted service is shown under its own key with a capital: "forum" becomes "Forum".
    return service.isEmpty() ? service : service.left(1).toUpper() + service.mid(1);
}

Image iconOf(const QString &service) {
    const Network *network = networkOf(service);
    return lf_bundleImageNamed(network ? QString::fromLatin1(network->icon) : u"social-connections/network.png"_s);
}

QString statusText(KVQSharingService::SharingStatus status) {
    switch (status) {
    case KVQSharingService::Connected:
        return Strings::SocialConnectionConnected();
    case KVQSharingService::Pending:
        return Strings::SocialConnectionPending();
    case KVQSharingService::External:
        return Strings::SocialConnectionExternal();
    case KVQSharingService::Unconnected:
    case KVQSharingService::Unknown:
        break;
    }
    // An unknown state reads as not connected, the same choice that colorForStatus makes, so text
    // and colour agree.
    return Strings::SocialConnectionUnconnected();
}

// False too when no event is selected or the event has no user.
bool isSignedIn() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    return user && user->isAuthenticated();
}

// Looked up at each use and not kept, as there may be no current store; callers must test for
// null.
std::shared_ptr<KVQSocialSharing> socialSharing() {
    const auto store = KVQEventContextStore::current();
    return store ? store->socialSharing() : nullptr;
}

/// The screen in front that shows the row, where a tap on it was made; none when the row is not on that screen.
std::optional<ScreenInFront> screenShowing(const QWidget &row) {
    const ViewControllerPtr visible = KVQNavigator::sharedInstance().visibleViewController();
    const QWidget *page = visible ? visible->viewIfLoaded() : nullptr;
    return page && page->isAncestorOf(&row) ? std::optional(ScreenInFront(*visible)) : std::nullopt;
}

} // namespace

QColor KVQSocialConnectionsView::colorForStatus(KVQSharingService::SharingStatus status) {
    // As the answers to an invitation are marked: green for yes, amber for waiting, grey for not yet.
    switch (status) {
    case KVQSharingService::Connected:
        return QColor(0x17, 0xbb, 0x74);
    case KVQSharingService::Pending:
        return QColor(0xf5, 0xa6, 0x23);
    case KVQSharingService::External:
        return themeAccentColor();
    case KVQSharingService::Unconnected:
    case KVQSharingService::Unknown:
        break;
    }
    return QColor(0x95, 0x95, 0x95);
}

KVQSocialConnectionsView::KVQSocialConnectionsView(QWidget *parent) : View(parent) {
    setObjectName(u"social_connections"_s);
    // As tall before the networks come as after, so that the row's height does not change under the user.
    setFixedHeight(kButtonSize);
}

void KVQSocialConnectionsView::setContactOid(const MaybeText &contactOid) {
    // A row shown again for the same person keeps what it has.
    if (contactOid && contactOid == m_contactOid)
        return;
    // Set before the request, because its callback compares against this field to see whether the
    // answer is still wanted.
    m_contactOid = contactOid;
    const auto sharing = socialSharing();
    // Without a contact or a sharing service the row is emptied, so that the former person's
    // buttons do not stay under a new one.
    if (!sharing || !lf_hasText(contactOid)) {
        showServices({});
        return;
    }
    // The returned services are shown at once, and the callback replaces them when the answer
    // arrives.
    showServices(sharing->socialSharingForContact(*contactOid,
                                                  guarded(this, [this, contactOid](const KVQSharingServices &services) {
                                                      // If the row was set from one person to another
                                                      // while the request ran, the first person's answer
                                                      // is dropped here.
                                                      if (m_contactOid == contactOid)
                                                          showServices(services);
                                                  })));
}

// Relies on both lists having the same order. Gives null when the service is not shown, which
// callers must expect after the row has been rebuilt.
Button *KVQSocialConnectionsView::buttonForService(const QString &service) const {
    for (qsizetype index = 0; index < m_services.size(); ++index) {
        if (m_services[index]->service == service)
            return m_buttons.value(index);
    }
    return nullptr;
}

void KVQSocialConnectionsView::showServices(const KVQSharingServices &services) {
    m_services = services;
    // The old buttons go with their row, so the list of pointers to them is cleared before new
    // ones are added.
    delete m_row;
    m_buttons.clear();
    const Stack buttons = row().spacing(kSpacing);
    for (const KVQSharingServicePtr &service : services) {
        auto *button = new Button(iconOf(service->service), nameOf(service->service));
        button->setObjectName(u"social_connection_"_s + service->service);
        button->setFixedSize(kButtonSize, kButtonSize);
        // Half the side, 22 of 44, makes the square button a circle.
        button->setCornerRadius(kButtonSize / 2.0);
        button->setTitleColor(Qt::white);
        // Keeps the name and not the service object, since an answer may replace that object in
        // m_services while the button stays.
        button->tapped.connect(this, [this, name = service->service] { connectOn(name); });
        updateButton(*button, *service);
        // Appended in the order of the services, which keeps each button at its service's index.
        m_buttons.append(button);
        buttons.add(button);
    }
    m_row = row({stretch(), buttons, stretch()}).toWidget();
    fill(this, m_row);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so a row
    // built after the first showing needs this call.
    m_row->show();
}

void KVQSocialConnectionsView::updateButton(Button &button, const KVQSharingService &service) const {
    const auto status = service.sharingStatus();
    button.setBackgroundColor(colorForStatus(status));
    // Tells the state in words too, as the button itself shows it by colour alone.
    button.setAccessibleDescription(statusText(status));
    button.setToolTip(formatText(u"%@: %@"_s, nameOf(service.service), statusText(status)));
    // Ends the wait that connectOn began by disabling the button.
    button.setEnabled(true);
}

void KVQSocialConnectionsView::connectOn(const QString &service) {
    const auto sharing = socialSharing();
    Button *button = buttonForService(service);
    // A disabled button means that a request for this service is still running, so a second one is
    // not sent.
    if (!sharing || !m_contactOid || !button || !button->isEnabled())
        return;
    // Waits for the service's answer, which tells the new state.
    button->setEnabled(false);
    // A copy of the contact at the time of the tap, to be compared with the one shown when the
    // answer comes.
    const auto contactOid = m_contactOid;
    const auto answered = [this, contactOid](const KVQSharingServicePtr &held) {
        if (m_contactOid != contactOid || !held)
            return;
        // Searched by name and not by an index kept from the tap, because the list may have been
        // replaced in the meantime.
        for (qsizetype index = 0; index < m_services.size(); ++index) {
            if (m_services[index]->service == held->service) {
                // The list and the button are both brought up to date in place, without rebuilding
                // the row.
                m_services[index] = held;
                if (Button *shown = m_buttons.value(index))
                    updateButton(*shown, *held);
            }
        }
    };
    // Why it failed is told on the page where the user tapped, while they still have it in front of them.
    const std::optional<ScreenInFront> asked = screenShowing(*this);
    sharing->connectWithContact(
        *contactOid, service, guarded(this, answered),
        guarded(this, [this, answered, service, asked](const KVQSharingServicePtr &held, const MaybeError &error) {
            // A failure may still carry a state, which is then shown like any answer. Without one
            // the button keeps its look and can be tapped again.
            if (held)
                answered(held);
            else if (Button *button = buttonForService(service))
                button->setEnabled(true);
            // If the row was on no visible screen at the tap, there is no screen to check and the
            // failure is told anyway.
            if (!asked || asked->holds())
                didFailToConnect(service, error);
        }));
}

// Sorts a failure into silence, a login prompt, a plain failure alert or a request for a profile
// link. For a signed-in user, 403 gives the plain alert and 409 the profile link; signed out, both
// give the login prompt.
void KVQSocialConnectionsView::didFailToConnect(const QString &service, const MaybeError &error) {
    // Stays 0 when there is no error or it carries no HTTP status.
    const qint64 status = error ? error->userInfo.value(kHttpStatusCodeErrorKey).toInteger() : 0;
    // An answer that did not say how the user now stands there was no connection, though the request was taken.
    const bool wasUnanswered = error && error->is(kUrlErrorDomain, kUrlErrorCannotDecodeContentData);
    // Only client errors, 400 to 499, and the undecodable answer are told. A 500, or a failure
    // without a status such as a lost connection, ends here without an alert.
    if (!wasUnanswered && (status < 400 || status > 499))
        return;
    // Comes before the test for 409, so a signed-out user is asked to log in first. An undecodable
    // answer skips this and gets the failure alert.
    if (!wasUnanswered && !isSignedIn())
        return lf_enqueue(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl(std::nullopt));
    if (wasUnanswered || status != 409) {
        const AlertPtr alert = lf_alertWithTitle(Strings::SocialConnectionFailedTitle(),
                                                 formatText(Strings::SocialConnectionFailedMessage(), nameOf(service)));
        alert->addButton(Strings::OKButtonTitle());
        return lf_enqueue(alert);
    }
    // The network needs a link to the user's own profile first, which the service's page takes.
    const auto sharing = socialSharing();
    // Equals the size of the list when the service is no longer in it, so it must be tested before
    // it is used as an index.
    const qsizetype index = std::find_if(m_services.cbegin(), m_services.cend(),
                                         [&](const KVQSharingServicePtr &known) { return known->service == service; }) -
                            m_services.cbegin();
    // The client completes the stored link to an absolute one. The result is empty when the
    // service is gone or has no link.
    const QString link = sharing && index < m_services.size() && lf_hasText(m_services[index]->linkUrl)
                             ? sharing->httpClient().absoluteUrl(m_services[index]->linkUrl)
                             : QString();
    const AlertPtr alert =
        lf_alertWithTitle(Strings::SocialConnectionProfileLinkTitle(),
                          formatText(Strings::SocialConnectionProfileLinkMessage(), nameOf(service)));
    alert->addCancelButton(Strings::CancelButtonTitle());
    const QString scheme = QUrl(link).scheme();
    // Only web links are opened. An empty link has no scheme, so the alert then explains the
    // matter and offers just the cancel button.
    if (scheme == u"http"_s || scheme == u"https"_s)
        alert->addButton(Strings::SocialConnectionUpdateProfile(), [link] { KVQOpenUrl(link); });
    lf_enqueue(alert);
}

} // namespace qh
