/*
 * Runs nats-server as child processes, writes their configuration, and talks to them through their
 * HTTP monitors and the NATS client library. The constructor writes a users file with the admin
 * alone, launches the servers and then makes the stream; `grant` later rewrites that file and
 * signals the running servers to read it again. Ports, secret and folder belong to the Broker and
 * outlive the processes, so that `start` can follow `stop`. What cannot be done in time ends in an
 * exception from `giveUp`. ChatClient turns the callbacks of a transport into calls that wait for
 * their answer.
 */
#include "support/platform/Broker.h"

#include "support/platform/Wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QUuid>

#include <httplib.h>
#include <nats/nats.h>
#include <sys/prctl.h>

#include <chrono>

namespace qh::test {
namespace {

// The users file lists this user without a permissions block, so it may make the stream, while the
// users of `grant` are held to listed subjects.
const QString kAdmin = u"chat-service"_s;

[[noreturn]] void giveUp(const QString &reason) {
    throw std::runtime_error("Broker: " + reason.toStdString());
}

/// Ports that nothing listens on now. All are held at once, so that they differ; any can still be taken before the
/// broker binds it, which `launch` notices.
std::vector<int> freePorts(int count) {
    // Port 0 lets the system choose. The sockets close when this vector goes out of scope, which
    // frees the ports for the broker.
    std::vector<std::unique_ptr<QTcpServer>> held;
    std::vector<int> ports;
    for (int index = 0; index < count; ++index) {
        held.push_back(std::make_unique<QTcpServer>());
        if (!held.back()->listen(QHostAddress::LocalHost, 0))
            giveUp("no free port");
        ports.push_back(held.back()->serverPort());
    }
    return ports;
}

void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        giveUp("cannot write " + path);
}

// Escapes the text as JSON does. A JSON document needs an array or object at its top, so the text
// is wrapped in an array and the brackets are cut off again: ["a"] becomes "a", quotes included.
QByteArray quoted(const QString &text) {
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).sliced(1).chopped(1);
}

// Puts a comma after the last entry too: two subjects give ["a", "b", ].
QByteArray list(const QStringList &subjects) {
    QByteArray out = "[";
    for (const QString &subject : subjects)
        out += quoted(subject) + ", ";
    return out + "]";
}

using Deadline = std::chrono::steady_clock::time_point;

/// However loaded the machine, the broker is up long before this.
Deadline generousDeadline() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(60);
}

// Uses the steady clock, so a change of the system's date neither shortens nor lengthens a wait.
bool hasPassed(Deadline deadline) {
    return std::chrono::steady_clock::now() > deadline;
}

// Gives nothing both when no answer comes and when the status is not 200. Callers that just need
// to know whether the server is well can therefore test for a value and ignore the document.
std::optional<QJsonDocument> monitor(int monitorPort, const char *path) {
    httplib::Client client("127.0.0.1", monitorPort);
    client.set_read_timeout(5);
    const auto result = client.Get(path);
    if (!result || result->status != 200)
        return std::nullopt;
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
}

/// Asks the broker's monitor when it last read its configuration; nothing while the monitor does not answer.
QString configLoadTime(int monitorPort) {
    // The text is compared, not read as a time. It is also empty when the answer lacks the field,
    // which callers treat like no answer.
    const auto varz = monitor(monitorPort, "/varz");
    return varz ? (*varz)["config_load_time"].toString() : QString();
}

/// Whether a failure to make the stream only says that the broker is not ready for it yet: it does not answer in
/// time, drops a connection that it had no time to authorise, or its message store is not up.
bool isNotReadyYet(natsStatus status, jsErrCode code) {
    // The status alone settles most cases. NATS_ERR is the general one, where the code from
    // JetStream tells a passing state from a lasting refusal. A status not listed, such as a
    // failed login, ends the attempts at once.
    switch (status) {
    case NATS_NO_SERVER:
    case NATS_IO_ERROR:
    case NATS_TIMEOUT:
    case NATS_NO_RESPONDERS:
    case NATS_CONNECTION_CLOSED:
    case NATS_STALE_CONNECTION:
        return true;
    case NATS_ERR:
        // A cluster also answers so until its servers have found each other and chosen who leads.
        return code == JSClusterNotAvailErr || code == JSNotEnabledErr || code == JSNotEnabledForAccountErr ||
               code == JSClusterNoPeersErr || code == JSInsufficientResourcesErr;
    default:
        return false;
    }
}

/// The broker's own stream of every channel, made as the chat service's user.
natsStatus addStream(const QString &url, const QString &secret, int replicas, jsErrCode &code) {
    // Each step runs only while the status is still good, and the cleanup is shared by success and
    // failure. The pointers start as null because the destroy functions are called on them even
    // when nothing was made.
    natsOptions *options = nullptr;
    natsOptions_Create(&options);
    // The byte arrays own the text and the pointers below merely borrow it, so `urls` has to live
    // until the servers are set.
    std::vector<QByteArray> urls;
    for (const QString &one : url.split(u','))
        urls.push_back(one.toUtf8());
    std::vector<const char *> servers;
    for (const QByteArray &one : urls)
        servers.push_back(one.constData());
    natsOptions_SetServers(options, servers.data(), int(servers.size()));
    natsOptions_SetUserInfo(options, kAdmin.toUtf8().constData(), secret.toUtf8().constData());
    natsOptions_SetTimeout(options, 5000);
    natsConnection *connection = nullptr;
    natsStatus status = natsConnection_Connect(&connection, options);
    natsOptions_Destroy(options);
    jsCtx *context = nullptr;
    if (status == NATS_OK)
        status = natsConnection_JetStream(&context, connection, nullptr);
    if (status == NATS_OK) {
        // File storage lets messages outlast a stop and start. The subject chat.> covers what
        // users publish, for example chat.lobby.ann for the user ann on the channel lobby.
        jsStreamConfig config;
        jsStreamConfig_Init(&config);
        config.Name = "CHAT";
        const char *subjects[] = {"chat.>"};
        config.Subjects = subjects;
        config.SubjectsLen = 1;
        config.Storage = js_FileStorage;
        config.Replicas = replicas;
        jsStreamInfo *info = nullptr;
        // `code` is written here at the earliest. When connecting fails, the caller's initial
        // value stays in it.
        status = js_AddStream(&info, context, &config, nullptr, &code);
        jsStreamInfo_Destroy(info);
    }
    jsCtx_Destroy(context);
    natsConnection_Destroy(connection);
    return status;
}

} // namespace

/// One server of the broker and its three ports: for clients, for its monitor and for the other servers.
struct Broker::Server {
    // The position in `m_servers`, which also picks the server's ports and, in a cluster, its name
    // and configuration file.
    int index = 0;
    int port = 0;
    int monitorPort = 0;
    int routePort = 0;
    std::unique_ptr<QProcess> process;

    QString url() const { return u"nats://127.0.0.1:%1"_s.arg(port); }
    QString monitor() const { return u"http://127.0.0.1:%1"_s.arg(monitorPort); }
    bool isRunning() const { return process && process->state() == QProcess::Running; }

    // The process ends with its entry, so dropping a Server cannot leave a nats-server running.
    ~Server() { end(); }

    // Kills instead of asking, so the server gets no chance to tidy up. Waiting for its end lets
    // the system take back its ports before they are bound again. Once the process is reset, a
    // second call does nothing.
    void end() {
        if (!process)
            return;
        process->kill();
        process->waitForFinished();
        process.reset();
    }
};

// Uuid::Id128 gives hexadecimal digits without braces or dashes. The secret stays the same for the
// life of the Broker, since both the users file and broker.json carry it.
Broker::Broker(int servers) : m_adminSecret(QUuid::createUuid().toString(QUuid::Id128)) {
    for (int index = 0; index < servers; ++index) {
        m_servers.push_back(std::make_unique<Server>());
        m_servers.back()->index = index;
    }
    // Each server's configuration includes this file, so it must exist before the launch. The
    // stream comes last because it needs servers that answer.
    write(folder() + "/users.conf",
          "authorization { users = [ { user: " + quoted(kAdmin) + ", password: " + quoted(m_adminSecret) + " } ] }\n");
    launch(true);
    makeStream();
}

// The body runs before the members are destroyed, so the servers are asked to end while their
// folder still exists.
Broker::~Broker() {
    stop();
}

// Lists stopped servers too, so a client can try them again once they are back. `addStream` splits
// this same text at the commas.
QString Broker::url() const {
    QStringList urls;
    for (const auto &server : m_servers)
        urls << server->url();
    return urls.join(u',');
}

// Puts the current ports into the servers' files and broker.json, so it has to run after any
// change of ports and before the servers start.
void Broker::writeSettings() const {
    const QString folder = this->folder();
    const bool isCluster = m_servers.size() > 1;
    QJsonArray pidFiles;
    QJsonArray monitors;
    for (const auto &server : m_servers) {
        const QString name = isCluster ? u"nats-%1"_s.arg(server->index) : u"nats"_s;
        // Cutting the first four letters off the name leaves the suffix for the store: "nats"
        // gives /store, "nats-1" gives /store-1. Servers of a cluster thus keep their messages
        // apart.
        QByteArray config = "listen: 127.0.0.1:" + QByteArray::number(server->port) +
                            "\nhttp: 127.0.0.1:" + QByteArray::number(server->monitorPort) +
                            "\njetstream { store_dir: " + quoted(folder + "/store" + name.mid(4)) + " }\n" +
                            "pid_file: " + quoted(folder + "/" + name + ".pid") + "\ninclude users.conf\n";
        if (isCluster) {
            // A server lists the others but not itself: of three servers, the first gets the
            // routes of the second and third.
            QStringList routes;
            for (const auto &other : m_servers) {
                if (other != server)
                    routes << u"nats-route://127.0.0.1:%1"_s.arg(other->routePort);
            }
            config += "server_name: " + quoted(name) +
                      "\ncluster { name: chat, listen: 127.0.0.1:" + QByteArray::number(server->routePort) +
                      ", routes: " + list(routes) + " }\n";
        }
        write(folder + "/" + name + ".conf", config);
        pidFiles.append(folder + "/" + name + ".pid");
        monitors.append(server->monitor());
    }
    // One server is named by plain values, a cluster by lists.
    QJsonObject settings{{"url", url()},
                         {"admin_user", kAdmin},
                         {"admin_secret", m_adminSecret},
                         {"users_file", folder + "/users.conf"},
                         {"pid_file", isCluster ? QJsonValue(pidFiles) : pidFiles[0]},
                         {"monitor", isCluster ? QJsonValue(monitors) : monitors[0]}};
    // A single server leaves the key out.
    if (isCluster)
        settings.insert(u"replicas"_s, int(m_servers.size()));
    write(folder + "/broker.json", QJsonDocument(settings).toJson());
}

// Leaves running servers alone, so after `stopServer` it brings back just the one that is missing.
void Broker::start() {
    // Those who knew the broker look for it where it was.
    launch(false);
}

// Repeats the round of starts until one passes without a taken port, then waits for every server's
// health check. A single deadline spans the rounds and the health checks, so repeated collisions
// cannot prolong them without end.
void Broker::launch(bool mayMovePorts) {
    // Debian puts it among the system's programs, which a user's search path may leave out.
    QString program = QStandardPaths::findExecutable(u"nats-server"_s);
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(u"nats-server"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
    if (program.isEmpty())
        giveUp("nats-server is not installed");
    const Deadline deadline = generousDeadline();
    const bool isCluster = m_servers.size() > 1;
    // Every server takes three free ports: the clients', the monitor's and the route's.
    const auto takeFreePorts = [this] {
        // Three ports in a row belong to one server: index 2 takes the entries 6, 7 and 8. The
        // files are rewritten in the same step, so they match the ports held here.
        const std::vector<int> ports = freePorts(int(m_servers.size()) * 3);
        for (const auto &server : m_servers) {
            server->port = ports[server->index * 3];
            server->monitorPort = ports[server->index * 3 + 1];
            server->routePort = ports[server->index * 3 + 2];
        }
        writeSettings();
    };
    if (mayMovePorts)
        takeFreePorts();
    for (;;) {
        bool portWasTaken = false;
        for (const auto &server : m_servers) {
            // Keeps servers that ran before the call or came up in an earlier round.
            if (server->isRunning())
                continue;
            server->process = std::make_unique<QProcess>();
            QProcess &process = *server->process;
            process.setProcessChannelMode(QProcess::MergedChannels);
            // Linux sends this signal when the thread that started the process ends, so a test
            // that dies leaves no server behind. It also means that the starting thread must live
            // as long as the broker is needed.
            process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
            process.start(program,
                          {"-c", folder() + (isCluster ? u"/nats-%1.conf"_s.arg(server->index) : u"/nats.conf"_s)});
            if (!process.waitForStarted(60000))
                giveUp("nats-server did not start: " + process.errorString());
            // It says so once it listens on its ports with its message store open, and ends if it cannot bind one.
            QByteArray output;
            // Waits in steps of 100 ms so that the deadline is checked in between. The output is
            // gathered because the ready line can arrive in pieces, and because the reason for a
            // failure is read from it.
            while (!output.contains("Server is ready") && process.state() == QProcess::Running) {
                if (hasPassed(deadline))
                    giveUp("nats-server is not ready: " + QString::fromUtf8(output));
                process.waitForReadyRead(100);
                output += process.readAll();
            }
            // Still running here means that the ready line was seen, since the loop has no other
            // way out for a live process.
            if (process.state() == QProcess::Running)
                continue;
            // The last lines may arrive just before the end and hold the reason, so they are read
            // before the process object goes.
            process.waitForFinished();
            output += process.readAll();
            server->process.reset();
            // Another program took a port between its choice and the broker's start.
            if (!output.contains("address already in use") || hasPassed(deadline))
                giveUp("nats-server ended: " + QString::fromUtf8(output));
            // Ends this round early: the servers after this one wait for the next round, when the
            // ports are settled.
            portWasTaken = true;
            break;
        }
        if (!portWasTaken)
            break;
        if (mayMovePorts) {
            // The servers of a cluster know each other's ports, so all of them move.
            for (const auto &server : m_servers)
                server->end();
            // All servers have ended by now, so none is left running with a configuration that
            // names old routes.
            takeFreePorts();
        } else {
            // Taken by a connection of the moment, most likely: it comes free again.
            const auto isFree = [](int port) { return QTcpServer().listen(QHostAddress::LocalHost, quint16(port)); };
            for (const auto &server : m_servers) {
                // Tests a port by binding it for a moment; the temporary socket closes at once. If
                // the deadline passes first, the next start meets the same port and gives up with
                // the broker's own message.
                while (!server->isRunning() &&
                       !(isFree(server->port) && isFree(server->monitorPort) && isFree(server->routePort)) &&
                       !hasPassed(deadline))
                    QThread::msleep(20);
            }
        }
    }
    for (const auto &server : m_servers) {
        // The ready line is not enough: the monitor must also report the server as healthy. The
        // wait of 5 ms for its end is both the pause between two questions and the way to notice
        // that it died.
        while (!monitor(server->monitorPort, "/healthz")) {
            if (hasPassed(deadline))
                giveUp("nats-server is not healthy: " + QString::fromUtf8(server->process->readAll()));
            if (server->process->waitForFinished(5))
                giveUp("nats-server ended: " + QString::fromUtf8(server->process->readAll()));
        }
    }
}

// Needs a finished launch, since it uses the process of every server. Each try opens a new
// connection, so one that was dropped does not hinder the next.
void Broker::makeStream() const {
    const Deadline deadline = generousDeadline();
    for (;;) {
        // Starts from zero at each try, so that a code from an earlier failure cannot decide this
        // one.
        jsErrCode code = jsErrCode(0);
        const natsStatus status = addStream(url(), m_adminSecret, int(m_servers.size()), code);
        if (status == NATS_OK)
            return;
        // Doubles as the pause between tries: with three live servers it takes about 15 ms.
        const bool hasEnded = std::any_of(m_servers.begin(), m_servers.end(),
                                          [](const auto &server) { return server->process->waitForFinished(5); });
        if (!isNotReadyYet(status, code) || hasPassed(deadline) || hasEnded) {
            giveUp(
                u"cannot make the stream: %1 (%2)"_s.arg(QString::fromUtf8(natsStatus_GetText(status))).arg(int(code)));
        }
    }
}

// Ends the processes but keeps the entries with their ports, and the files in the folder, which
// `start` relies on.
void Broker::stop() {
    for (const auto &server : m_servers)
        server->end();
}

// An index outside the list throws std::out_of_range. Stopping a server that has already ended
// changes nothing.
void Broker::stopServer(int index) {
    m_servers.at(index)->end();
}

// Passes over servers that are stopped or do not answer. With connections to several servers, the
// first in the list is returned.
std::optional<int> Broker::serverOf(const QString &user) const {
    for (const auto &server : m_servers) {
        if (!server->isRunning())
            continue;
        // auth=1 makes the monitor name the user of each connection, which it leaves out
        // otherwise.
        const auto connections = monitor(server->monitorPort, "/connz?auth=1");
        if (!connections)
            continue;
        for (const QJsonValue connection : (*connections)[u"connections"_s].toArray()) {
            if (connection[u"authorized_user"_s].toString() == user)
                return server->index;
        }
    }
    return std::nullopt;
}

// Writes the whole file anew, so a user missing from the list loses access. The admin is put in
// first, whatever the list holds; without it the chat service could no longer log in.
void Broker::grant(const QList<User> &users) const {
    QByteArray text =
        "authorization { users = [\n  { user: " + quoted(kAdmin) + ", password: " + quoted(m_adminSecret) + " }\n";
    for (const User &user : users) {
        // JetStream is asked by publishing on its API subjects, so even a user who just reads
        // needs rights to publish.
        QStringList publish = {u"$JS.API.CONSUMER.MSG.NEXT.CHAT.*"_s, u"$JS.API.CONSUMER.INFO.CHAT.*"_s,
                               u"$JS.API.CONSUMER.DELETE.CHAT.*"_s};
        // The subject of this request ends in the filter of the consumer, which is what ties
        // reading to a channel: for lobby it ends in chat.lobby.*.
        for (const QString &channel : user.readable)
            publish << u"$JS.API.CONSUMER.CREATE.CHAT.*.chat."_s + channel + u".*"_s;
        // Each user publishes under their own name, as the chat service has it.
        for (const QString &channel : user.writable)
            publish << u"chat."_s + channel + u'.' + user.name;
        // Subscribing is limited to the user's own inbox, such as _INBOX_ann.> for ann. Messages
        // of a channel therefore reach them through a consumer and not by subscribing to the
        // channel's subject.
        text += "  { user: " + quoted(user.name) + ", password: " + quoted(user.secret) +
                ", permissions: { publish: { allow: " + list(publish) +
                " }, subscribe: { allow: " + list({u"_INBOX_"_s + user.name + u".>"_s}) + " } } }\n";
    }
    write(folder() + "/users.conf", text + "] }\n");
    // Each server keeps the rights it read last.
    for (const auto &server : m_servers)
        reload(*server);
}

// A stopped server needs no signal, as it reads the file when it starts.
void Broker::reload(const Server &server) const {
    if (!server.isRunning())
        return;
    const Deadline deadline = generousDeadline();
    // A monitor that does not answer in time tells nothing of when it read the file last.
    QString before;
    // The old load time must be known before the signal. Read afterwards, it could already be the
    // new one, and the loop below would wait for a change that has happened.
    while ((before = configLoadTime(server.monitorPort)).isEmpty()) {
        if (hasPassed(deadline))
            giveUp("the broker's monitor does not answer");
        QThread::msleep(2);
    }
    ::kill(pid_t(server.process->processId()), SIGHUP);
    // Begins with the old value, so the monitor is asked at least once. An empty answer counts as
    // not yet: it differs from the old time but proves no reload.
    for (QString now = before; now.isEmpty() || now == before; now = configLoadTime(server.monitorPort)) {
        if (hasPassed(deadline))
            giveUp("the broker did not reload");
        QThread::msleep(2);
    }
}

// Listens before anything is subscribed, so no early event is missed. The handlers hold this
// object's address, so the client has to stay where it was made.
ChatClient::ChatClient(const ChatCredentials &credentials) : transport(makeBrokerTransport(credentials)) {
    transport->messageReceived.connect(lifetime, [this](const ChatMessageEvent &event) { messages << event; });
    transport->statusReceived.connect(lifetime, [this](const ChatStatusEvent &event) { statuses << event; });
}

// Counts the statuses first, so that an older one is not taken for the answer: with two in the
// list, it waits for a third. Silence is reported as Disconnected, just like a real disconnection.
ChatStatusEvent::Category ChatClient::subscribe(const QStringList &channels) {
    const qsizetype before = statuses.size();
    transport->subscribe(channels);
    if (!waitUntil([&] { return statuses.size() > before; }))
        return ChatStatusEvent::Category::Disconnected;
    return statuses.last().category;
}

// The outer optional tells whether an answer came, the inner value whether it was an error. No
// answer becomes an error of the domain "test", which tells it apart from the transport's own.
MaybeError ChatClient::publish(const QString &channel, const QByteArray &payload) {
    std::optional<MaybeError> outcome;
    transport->publish(channel, payload, [&](const MaybeError &error) { outcome = error; });
    if (!waitUntil([&] { return outcome.has_value(); }))
        return Error{u"test"_s, 1, u"no answer"_s, {}};
    return *outcome;
}

// Gathers pages until one is marked as the last. If that does not come in time, a closing page
// with an error is added, so the list is never empty and its last page tells how the request
// ended.
QList<ChatHistoryPage> ChatClient::history(const QString &channel, std::optional<qint64> start,
                                           std::optional<qint64> end) {
    QList<ChatHistoryPage> pages;
    transport->history(channel, start, end, [&](const ChatHistoryPage &page) { pages << page; });
    if (!waitUntil([&] { return !pages.isEmpty() && pages.last().isLast; }))
        pages << ChatHistoryPage{{}, true, Error{u"test"_s, 1, u"no answer"_s, {}}};
    return pages;
}

} // namespace qh::test
