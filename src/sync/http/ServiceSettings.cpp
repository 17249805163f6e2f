/*
 * Holds the process-wide choices of the service clients and reads their fixed credentials from the
 * bundle. The environment and the origin share one mutex, while the screenshot flag is atomic and
 * needs none. An origin is checked and normalised once, when it is set, so that atServiceOrigin
 * can simply join it to the rest of an address.
 */
#include "sync/http/ServiceSettings.h"

#include "platform/Bundle.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/UrlError.h"

#include <QRegularExpression>
#include <QUrl>

#include <mutex>

namespace qh {
namespace {

struct SettingsState {
    std::mutex mutex;
    DeployEnvironment environment;
    MaybeText serviceOrigin;
    std::atomic<bool> screenShotMode = false;
};

// Deliberately not destroyed, so the settings remain usable by threads and static objects that are
// still at work while the process exits.
SettingsState &state() {
    static auto &instance = *new SettingsState;
    return instance;
}

// Gives the reason for a refusal, or nothing for a usable origin. A path of one character, the
// lone trailing slash, is let through because setServiceOrigin strips it.
MaybeText whyNotAnOrigin(const QUrl &url) {
    const bool hasMore = url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty() || url.path().size() > 1;
    if (!url.isValid() || url.host().isEmpty() || hasMore || (url.scheme() != u"https" && url.scheme() != u"http"))
        return u"The service origin must have the form https://host or https://host:port."_s;
    if (url.scheme() == u"http" && !isLoopbackHost(url.host()))
        return u"The service origin may use plain http only on this machine; use https."_s;
    return std::nullopt;
}

} // namespace

DeployEnvironment ServiceSettings::environment() {
    const std::scoped_lock lock(state().mutex);
    return state().environment;
}

void ServiceSettings::setEnvironment(const DeployEnvironment &environment) {
    const std::scoped_lock lock(state().mutex);
    state().environment = environment;
}

bool ServiceSettings::screenShotMode() {
    return state().screenShotMode;
}

void ServiceSettings::setScreenShotMode(bool on) {
    state().screenShotMode = on;
}

MaybeText ServiceSettings::serviceOrigin() {
    const std::scoped_lock lock(state().mutex);
    return state().serviceOrigin;
}

// A refused origin returns before the lock is taken, and the former setting stays in force.
MaybeError ServiceSettings::setServiceOrigin(const MaybeText &origin) {
    MaybeText accepted;
    if (origin) {
        const QUrl url(*origin, QUrl::StrictMode);
        if (const MaybeText reason = whyNotAnOrigin(url))
            return Error{kUrlErrorDomain, kUrlErrorBadUrl, *reason};
        // Without its path the origin has no trailing slash. The rest of an address brings its
        // own, so joining them does not double it.
        accepted = url.toString(QUrl::RemovePath | QUrl::FullyEncoded);
    }
    const std::scoped_lock lock(state().mutex);
    state().serviceOrigin = accepted;
    return std::nullopt;
}

// Replaces everything up to the first "/", "?" or "#": with an origin on port 8080, an address
// ending in "/v1/items?x=1" keeps just that ending. An address that does not start with lower-case
// http or https comes back unchanged.
QString ServiceSettings::atServiceOrigin(const QString &url) {
    static const auto &originPattern = *new QRegularExpression(u"^https?://[^/?#]*"_s);
    // The getter takes the lock itself, and the mutex is not recursive, so this must not run with
    // the lock held.
    const MaybeText origin = serviceOrigin();
    const auto match = originPattern.match(url);
    return origin && match.hasMatch() ? *origin + url.mid(match.capturedEnd()) : url;
}

MaybeText ServiceSettings::oauthClientId() {
    return Bundle::infoText(u"LF OAuth Client Id"_s);
}

MaybeText ServiceSettings::oauthClientSecret() {
    return Bundle::infoText(u"LF OAuth Client Secret"_s);
}

MaybeText ServiceSettings::connectionPlaceholderUser() {
    return Bundle::infoText(u"LF Connection Placeholder User"_s);
}

MaybeText ServiceSettings::connectionPlaceholderPassword() {
    return Bundle::infoText(u"LF Connection Placeholder Password"_s);
}

} // namespace qh
