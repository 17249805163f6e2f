/*
 * Works through a list of routes unattended and waits for a picture of each. One half opens a
 * route and polls for its PNG; the other, `LFScreenShotOptions`, lets the opened screen write that
 * file. They meet only in the file name, taken from the route's `screenShot` parameter. The steps
 * are chained by timers owned by `Owner::forever()`, so no screen's closing stops them.
 */
#include "navigation/screens/ScreenShots.h"

#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "kit/controllers/Window.h"
#include "navigation/routes/Routes.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "platform/Timer.h"
#include "sync/http/ServiceSettings.h"

#include <QBuffer>

namespace qh {
namespace {

const QString kNameKey = u"screenShot"_s;
constexpr Seconds kPollInterval = 1s;
constexpr Seconds kSettlingTime = 5s;

MaybeText pathFor(const QString &name, const QString &extension) {
    // The name comes out of a route, so one that is not a plain path component yields no path, and
    // nothing is read or written for it.
    if (!isPlainPathComponent(name))
        return {};
    return childPath(KVQScreenShotHelper::createScreenShotFolder(), name + extension);
}

void write(const MaybeText &path, const QByteArray &content) {
    if (!path)
        return;
    if (const MaybeError error = writeFileAtomically(*path, content))
        logError("Error logging screenshot error: %@", error);
}

void openAfterSettling(const QStringList &urls);

// Expects a list that is not empty, whose first entry is the route just opened. That entry is
// dropped once its picture exists: with {a, b}, a opens after 5 s, its file is looked for at once
// and then every second, and b opens 5 s after it is found.
void awaitPicture(const QStringList &urls) {
    const MaybeText path = pathFor(lf_queryParameterWithName(urls.first(), kNameKey).value_or(QString()), u".png"_s);
    if (path && QFile::exists(*path))
        openAfterSettling(urls.mid(1));
    else
        callAfter(kPollInterval, Owner::forever(), [urls] { awaitPicture(urls); });
}

void openAfterSettling(const QStringList &urls) {
    // Ends the chain: `mid(1)` of the last single entry is an empty list.
    if (urls.isEmpty())
        return;
    callAfter(kSettlingTime, Owner::forever(), [urls] {
        KVQOpenUrl(urls.first());
        awaitPicture(urls);
    });
}

} // namespace

QString KVQScreenShotHelper::createScreenShotFolder() {
    const QString folder = Home::documentsFolder() + u"/ScreenShots"_s;
    makeFolder(folder);
    return folder;
}

void KVQScreenShotHelper::loadURLFileAndProcessScreenshots() {
    // Until the list can be read this tries again each second, so the file may arrive after the
    // app has started.
    if (const auto list = readFile(Home::documentsFolder() + u"/ScreenShotURLs.txt"_s))
        openAfterSettling(QString::fromUtf8(*list).split(u'\n', Qt::SkipEmptyParts));
    else
        callAfter(kPollInterval, Owner::forever(), loadURLFileAndProcessScreenshots);
}

void KVQScreenShotHelper::takeScreenShotNamed(const QString &name) {
    // The call returns before the picture is taken, so the name is captured by value.
    callAfter(Seconds(kScreenShotDelay), Owner::forever(), [name] {
        QBuffer png;
        if (Window *window = Window::current(); window && window->grab().save(&png, "PNG"))
            write(pathFor(name, u".png"_s), png.data());
    });
}

void KVQScreenShotHelper::writeErrorMessage(const QString &message, const QString &name) {
    logError("Error taking screenshot: %@", message);
    write(pathFor(name, u".error"_s), message.toUtf8());
}

void LFScreenShotOptions::lf_setupScreenShotOptions(const Value::Object &queryParams) {
    const MaybeText name = queryParams.value(kNameKey).asText();
    // Outside screenshot mode, or without a visible name, the stored name is cleared. That also
    // drops the name of an earlier route, and the two methods below then do nothing, so this has
    // to run before them.
    m_screenShotFilename = ServiceSettings::screenShotMode() && lf_hasVisibleText(name) ? name : std::nullopt;
}

void LFScreenShotOptions::lf_takeScreenShots() const {
    if (m_screenShotFilename)
        KVQScreenShotHelper::takeScreenShotNamed(*m_screenShotFilename);
}

void LFScreenShotOptions::lf_reportScreenShotError(const Error &error) const {
    if (m_screenShotFilename)
        KVQScreenShotHelper::writeErrorMessage(error.localizedDescription(), *m_screenShotFilename);
}

} // namespace qh
