/*
 * Runs the local services as one process. The options are parsed, then a server, the stored state,
 * the events and one object for each service are built around a single router, and the origin is
 * printed before the server starts to answer. Handlers, background saves and the last save take
 * turns through the server, so no save sees a half-made change. SIGTERM and SIGINT end the process
 * with success after a final save, while an exception is printed and ends it with failure.
 */
#include "http/Server.h"
#include "services/AccountService.h"
#include "services/AnnouncementService.h"
#include "services/AttendeeDirectoryService.h"
#include "services/AttendeeVisibilityService.h"
#include "services/ChatService.h"
#include "services/ContactService.h"
#include "services/DirectoryService.h"
#include "services/FeedService.h"
#include "services/GameService.h"
#include "services/LeadService.h"
#include "services/MapService.h"
#include "services/PackageService.h"
#include "services/PhotoChallengeService.h"
#include "services/PhotoService.h"
#include "services/PollingService.h"
#include "services/QuestionsService.h"
#include "services/SocialConnectionService.h"
#include "services/SyncService.h"
#include "services/UserDataService.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <csignal>
#include <iostream>
#include <thread>

using namespace qh::services;

namespace {

struct Options {
    int port;
    std::filesystem::path data;
    Events::Options events;
    std::optional<std::filesystem::path> broker;
};

// Text that is empty, not a number or too large for an int fails the conversion, and the range is
// checked after that: 70000 for a maximum of 65535 throws. The default texts of the options go
// through here too.
int numberOption(const QCommandLineParser &parser, const QString &name, int maximum) {
    bool isNumber = false;
    const int number = parser.value(name).toInt(&isNumber);
    if (!isNumber || number < 0 || number > maximum)
        throw std::invalid_argument(QString("--%1 takes a number from 0 to %2").arg(name).arg(maximum).toStdString());
    return number;
}

Options parseOptions() {
    QCommandLineParser parser;
    parser.setApplicationDescription("Stands in for the organiser's services, on this machine only.");
    parser.addHelpOption();
    parser.addOptions({
        {"port", "The port to listen on; 0 picks a free one.", "N", "0"},
        {"data", "The folder that holds the state.", "DIR"},
        {"sessions", "The size of the sample event, in a new folder.", "N", "200"},
        {"today", "The middle day of the sample event, in a new folder.", "YYYY-MM-DD"},
        {"broker", "The folder whose broker.json says where the chat broker runs.", "DIR"},
    });
    // This ends the process itself for --help or an unknown option. It reads the arguments from
    // the application object, which must exist by now.
    parser.process(QCoreApplication::arguments());

    if (parser.value("data").isEmpty())
        throw std::invalid_argument("--data is required");
    // Without --today the date is invalid and is passed on so. Only a text that was given and is
    // no real date, such as 2030-02-30, is refused.
    const QDate today = QDate::fromString(parser.value("today"), Qt::ISODate);
    if (parser.isSet("today") && !today.isValid())
        throw std::invalid_argument("--today takes a date such as 2030-05-21");
    const std::filesystem::path programs = QCoreApplication::applicationDirPath().toStdString();
    // The braces fill `Options` and its event options by position, so the order here must follow
    // the order of the fields.
    return {numberOption(parser, "port", 65535),
            parser.value("data").toStdString(),
            {programs / "../share/quillhaven/schemas/event.sql", numberOption(parser, "sessions", 1000000), today},
            parser.isSet("broker") ? std::optional<std::filesystem::path>(parser.value("broker").toStdString())
                                   : std::nullopt};
}

/// Writes the last changes and ends the program when one of the signals comes.
void endOnSignal(const sigset_t &signals, Server &server, State &state) {
    // The signals are copied because this thread outlives the call, while the server and the state
    // are references that must last until the process ends. `sigwait` needs the signals blocked in
    // every thread. `_Exit` runs no destructors, as other threads may still be using these
    // objects.
    std::thread([&server, &state, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.exclusively([&] { state.save(); });
        std::_Exit(EXIT_SUCCESS);
    }).detach();
}

// The order of the locals matters: the events need the server's origin, and a service comes after
// those it is given, such as the accounts and the feed. They must all live while `run` serves.
void serve(const Options &options, const sigset_t &endings) {
    Server server(options.port);
    Router &router = server.router();
    State state(options.data);
    server.setClock([&state] { return state.clock(); });
    router.add("POST", "/control/clock", [&state](const Request &request) {
        state.advanceClock(request.body.value("advance", qint64(0)));
        return Reply::json();
    });
    Events events(state, server.origin(), options.events);

    AccountService accounts(router, state, events);
    DirectoryService directory(router, state, events, accounts);
    PackageService packages(router, state, events);
    MapService maps(router, state, events);
    SyncService sync(router, events);
    // The photo hub shares its base with the user data, and its routes go first.
    FeedService feed(router, state, events, accounts);
    PhotoService photos(router, state, events, accounts, feed);
    PhotoChallengeService photoChallenge(router, state, accounts, server.origin());
    UserDataService userData(router, state, events, accounts, feed);
    SocialConnectionService socialConnections(router, state, events, accounts);
    AnnouncementService announcements(router, state, events);
    PollingService polling(router, state);
    QuestionsService questions(router, state, accounts);
    GameService game(router, state, events, accounts);
    AttendeeDirectoryService attendeeDirectory(router, state, events, accounts);
    ContactService contacts(router, state, events, accounts, attendeeDirectory);
    AttendeeVisibilityService visibility(router, events, accounts);
    ChatService chat(router, state, events, accounts, options.broker);
    LeadService leads(router, state, events, accounts);

    // Saving before the origin is printed means that whoever waits for that line does not find the
    // folder still unwritten.
    state.save();
    state.saveInBackground([&](const std::function<void()> &job) { server.exclusively(job); });
    endOnSignal(endings, server, state);
    // With port 0 this line is how a caller learns the port, so it is flushed at once.
    std::cout << server.origin() << std::endl;
    server.run([&] { state.touched(); });
}

} // namespace

int main(int argc, char **argv) {
    // Every thread leaves these to the one that writes the state before the end.
    sigset_t endings;
    sigemptyset(&endings);
    sigaddset(&endings, SIGTERM);
    sigaddset(&endings, SIGINT);
    // Threads inherit this mask, so it must be set before Qt or the server starts one. A thread
    // without it could take the signal and end the process with nothing saved.
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);
    // Pictures need fonts, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt would complain of a missing runtime folder, which nothing here uses.
    QLoggingCategory::setFilterRules("default.warning=false");
    const QGuiApplication application(argc, argv);
    try {
        serve(parseOptions(), endings);
    } catch (const std::exception &error) {
        std::cerr << "quillhaven-services: " << error.what() << '\n';
    }
    return EXIT_FAILURE;
}
