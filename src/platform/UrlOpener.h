#pragma once

#include <QString>

namespace qh {

/// Whether a program of the desktop says that it opens this type, such as "x-scheme-handler/https".
bool desktopHasProgramFor(const QString &mimeType);

/// Port: hands a URL to another program of the desktop. The default opens nothing.
struct UrlOpener {
    virtual ~UrlOpener() = default;
    virtual bool canOpenUrl(const QString &) { return false; }
    virtual bool openUrl(const QString &) { return false; }
};

/// Opens web and mail addresses, and any other scheme for which the desktop has a program. URLs come from event
/// content, so those that name a local file are refused.
class DesktopUrlOpener : public UrlOpener {
public:
    bool canOpenUrl(const QString &url) override;
    bool openUrl(const QString &url) override;
};

} // namespace qh
