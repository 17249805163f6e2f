#pragma once

#include "platform/Error.h"

namespace qh {

/// Which deployment of the organiser's services the app talks to.
struct DeployEnvironment {
    /// Absent or empty means "production".
    MaybeText name;
    // Only for the name "custom".
    QString topLevelDomain;
    int hubPort = 0;
    int plinthworksPort = 0;
};

/// The configuration of the service clients. Hosts and OAuth credentials come from Info.plist; the application sets
/// the rest at start-up. Thread-safe.
class ServiceSettings {
public:
    static DeployEnvironment environment();
    static void setEnvironment(const DeployEnvironment &environment);

    /// Clients made in screenshot mode wait longer for replies.
    static bool screenShotMode();
    static void setScreenShotMode(bool on);

    /// The one origin that stands in for that of every service, such as "http://127.0.0.1:8080".
    static MaybeText serviceOrigin();
    /// Refuses anything but an origin, and plain http unless it is this machine's. Absent clears the setting.
    static MaybeError setServiceOrigin(const MaybeText &origin);
    /// `url` at the service origin, when one is set.
    static QString atServiceOrigin(const QString &url);

    static MaybeText oauthClientId();
    static MaybeText oauthClientSecret();
    /// What a blocking GET or POST sends for basic authentication when its caller gives no credentials.
    static MaybeText connectionPlaceholderUser();
    static MaybeText connectionPlaceholderPassword();
};

} // namespace qh
