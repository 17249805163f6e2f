/*
 * Decides by its scheme whether a URL may go to the desktop, and hands it over only then. Web and
 * mail schemes pass at once; others need an entry in the desktop's lists of programs.
 */
#include "platform/UrlOpener.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace qh {
bool desktopHasProgramFor(const QString &mimeType) {
    // The line break and "=" make the match a whole key, so "x-scheme-handler/tel" does not match
    // "x-scheme-handler/telnet=".
    const QByteArray entry = '\n' + mimeType.toUtf8() + '=';
    const QStringList lists = QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, u"mimeinfo.cache"_s) +
                              QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, u"mimeapps.list"_s);
    // A list that cannot be read counts as empty.
    return std::ranges::any_of(lists, [&](const QString &list) { return readFile(list).value_or("").contains(entry); });
}

bool DesktopUrlOpener::canOpenUrl(const QString &url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme();
    if (!parsed.isValid() || scheme.isEmpty() || parsed.isLocalFile())
        return false;
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" ||
           desktopHasProgramFor(u"x-scheme-handler/"_s + scheme);
}

bool DesktopUrlOpener::openUrl(const QString &url) {
    return canOpenUrl(url) && QDesktopServices::openUrl(QUrl(url));
}

} // namespace qh
