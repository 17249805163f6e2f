/*
 * Turns the program's arguments into a CommandLine value that carries an error, a text to show or
 * the settings for the launch. Nothing is applied here; the settings are only returned. Checks run
 * in a fixed order and the first problem ends the parse: syntax, then help and version, then the
 * options, then the positional arguments.
 */
#include "app/CommandLine.h"

#include "foundation/Json.h"
#include "foundation/urls/Url.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "telemetry/LFCrashReporter.h"

#include <QCommandLineParser>

namespace qh {

CommandLine CommandLine::parse(const QStringList &arguments) {
    const QCommandLineOption home("home", "Keep all data in this folder.", "DIR");
    const QCommandLineOption origin("service-origin", "Reach every service at this origin.", "URL");
    const QCommandLineOption device("device", "The size of the window.", "phone|tablet", "phone");
    const QCommandLineOption push("push", "Open what this push payload (JSON) leads to.", "FILE");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption version("version", "Show the version.");
    QCommandLineParser parser;
    parser.setApplicationDescription("An event guide for conference attendees.");
    parser.addOptions({home, origin, device, push, help, version});
    parser.addPositionalArgument("screenShotMode", "Picture the routes of Documents/ScreenShotURLs.txt.",
                                 "[screenShotMode]");
    parser.addPositionalArgument("kv://route", "Open this route.", "[kv://route]");

    // parse, unlike process, reports an error instead of ending the program, and leaves help and
    // version to the checks below. It takes the first argument for the program's name, so the list
    // must include it.
    if (!parser.parse(arguments))
        return {.error = parser.errorText()};
    // Help comes before the values are checked, so a wrong device beside it still shows the help.
    // An unknown option has already failed above.
    if (parser.isSet(help))
        return {.information = parser.helpText()};
    if (parser.isSet(version))
        return {.information = formatText("Quillhaven %@\n", Bundle::infoValue(kLanternFieldReleaseVersion))};

    CommandLine line;
    // Asking isSet first leaves the field's default in place when the option is absent. Given
    // twice, an option yields its last value.
    if (parser.isSet(home))
        line.home = parser.value(home);
    if (parser.isSet(origin))
        line.serviceOrigin = parser.value(origin);
    // Without the option the parser answers its default, "phone", which passes both tests and
    // leaves the device as it was.
    if (parser.value(device) == u"tablet")
        line.device = DeviceProfile::tablet();
    else if (parser.value(device) != u"phone")
        return {.error = u"The device is either 'phone' or 'tablet'."_s};
    if (parser.isSet(push)) {
        const auto payload = readFile(parser.value(push));
        // An unreadable file becomes an empty Value, which fails the object test below, so it
        // shares a message with a file of the wrong content.
        line.launchOptions.remoteNotification = payload ? jsonObject(*payload) : Value();
        if (!line.launchOptions.remoteNotification.isObject())
            return {.error = formatText("'%@' is not a readable file with a JSON object.", parser.value(push))};
        // A push that names no event would open nothing, and the start would look as if it had worked.
        if (!KVQNotificationSyncHelper::santizedDictionaryFromRemoteNotificationPayload(
                line.launchOptions.remoteNotification))
            return {.error = formatText("'%@' is no push that the app can open: it needs {\"aps\": {\"alert\": "
                                        "text}, \"lf\": {\"event_oid\": text}}, and \"kv\" in \"lf\" may "
                                        "name a route.",
                                        parser.value(push))};
    }
    for (const QString &argument : parser.positionalArguments()) {
        const auto url = Url::fromString(argument);
        if (argument == u"screenShotMode")
            line.isScreenShotMode = true;
        else if (url && url->lf_isKvUrl() && !line.launchOptions.url)
            line.launchOptions.url = argument;
        else
            return {.error = formatText("Unexpected argument '%@'.", argument)};
    }
    return line;
}

} // namespace qh
