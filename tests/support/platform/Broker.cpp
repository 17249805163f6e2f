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

const QString kAdmin = u"chat-service"_s;

[[noreturn]] void giveUp(const QString &reason) {
    throw std::runtime_error("Broker: " + reason.toStdString());
}

/// Two ports that nothing listens on now. Both are held at once, so that they differ; either can still be taken
/// before the broker binds it, which `launch` notices.
std::pair<int, int> freePorts() {
    QTcpServer first;
    QTcpServer second;
    if (!first.listen(QHostAddress::LocalHost, 0) || !second.listen(QHostAddress::LocalHost, 0))
        giveUp("no free port");
    return {first.serverPort(), second.serverPort()};
}

void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        giveUp("cannot write " + path);
}

QByteArray quoted(const QString &text) {
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).sliced(1).chopped(1);
}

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

bool hasPassed(Deadline deadline) {
    return std::chrono::steady_clock::now() > deadline;
}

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
    const auto varz = monitor(monitorPort, "/varz");
    return varz ? (*varz)["config_load_time"].toString() : QString();
}

/// Whether a failure to make the stream only says that the broker is not ready for it yet: it does not answer in
/// time, drops a connection that it had no time to authorise, or its message store is not up.
bool isNotReadyYet(natsStatus status, jsErrCode code) {
    switch (status) {
    case NATS_NO_SERVER:
    case NATS_IO_ERROR:
    case NATS_TIMEOUT:
    case NATS_NO_RESPONDERS:
    case NATS_CONNECTION_CLOSED:
    case NATS_STALE_CONNECTION:
        return true;
    case NATS_ERR:
        return code == JSClusterNotAvailErr || code == JSNotEnabledErr || code == JSNotEnabledForAccountErr;
    default:
        return false;
    }
}

/// The broker's own stream of every channel, made as the chat service's user.
natsStatus addStream(const QString &url, const QString &secret, jsErrCode &code) {
    natsOptions *options = nullptr;
    natsOptions_Create(&options);
    natsOptions_SetURL(options, url.toUtf8().constData());
    natsOptions_SetUserInfo(options, kAdmin.toUtf8().constData(), secret.toUtf8().constData());
    natsOptions_SetTimeout(options, 5000);
    natsConnection *connection = nullptr;
    natsStatus status = natsConnection_Connect(&connection, options);
    natsOptions_Destroy(options);
    jsCtx *context = nullptr;
    if (status == NATS_OK)
        status = natsConnection_JetStream(&context, connection, nullptr);
    if (status == NATS_OK) {
        jsStreamConfig config;
        jsStreamConfig_Init(&config);
        config.Name = "CHAT";
        const char *subjects[] = {"chat.>"};
        config.Subjects = subjects;
        config.SubjectsLen = 1;
        config.Storage = js_FileStorage;
        jsStreamInfo *info = nullptr;
        status = js_AddStream(&info, context, &config, nullptr, &code);
        jsStreamInfo_Destroy(info);
    }
    jsCtx_Destroy(context);
    natsConnection_Destroy(connection);
    return status;
}

} // namespace

Broker::Broker() : m_adminSecret(QUuid::createUuid().toString(QUuid::Id128)) {
    std::tie(m_port, m_monitorPort) = freePorts();
    write(folder() + "/users.conf",
          "authorization { users = [ { user: " + quoted(kAdmin) + ", password: " + quoted(m_adminSecret) + " } ] }\n");
    writeSettings();
    launch(true);
    makeStream();
}

Broker::~Broker() {
    stop();
}

QString Broker::url() const {
    return u"nats://127.0.0.1:%1"_s.arg(m_port);
}

void Broker::writeSettings() const {
    const QString folder = this->folder();
    write(folder + "/nats.conf", "listen: 127.0.0.1:" + QByteArray::number(m_port) +
                                     "\nhttp: 127.0.0.1:" + QByteArray::number(m_monitorPort) +
                                     "\njetstream { store_dir: " + quoted(folder + "/store") + " }\n" +
                                     "pid_file: " + quoted(folder + "/nats.pid") + "\n" + "include users.conf\n");
    write(folder + "/broker.json", QJsonDocument(QJsonObject{{"url", url()},
                                                             {"admin_user", kAdmin},
                                                             {"admin_secret", m_adminSecret},
                                                             {"users_file", folder + "/users.conf"},
                                                             {"pid_file", folder + "/nats.pid"},
                                                             {"monitor", u"http://127.0.0.1:%1"_s.arg(m_monitorPort)}})
                                       .toJson());
}

void Broker::start() {
    // Those who knew the broker look for it where it was.
    launch(false);
}

void Broker::launch(bool mayMovePorts) {
    // Debian puts it among the system's programs, which a user's search path may leave out.
    QString program = QStandardPaths::findExecutable(u"nats-server"_s);
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(u"nats-server"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
    if (program.isEmpty())
        giveUp("nats-server is not installed");
    const Deadline deadline = generousDeadline();
    for (;;) {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process->start(program, {"-c", folder() + "/nats.conf"});
        if (!m_process->waitForStarted(60000))
            giveUp("nats-server did not start: " + m_process->errorString());
        // It says so once it listens on both ports with its message store open, and ends if it cannot bind one.
        QByteArray output;
        while (!output.contains("Server is ready") && m_process->state() == QProcess::Running) {
            if (hasPassed(deadline))
                giveUp("nats-server is not ready: " + QString::fromUtf8(output));
            m_process->waitForReadyRead(100);
            output += m_process->readAll();
        }
        if (m_process->state() == QProcess::Running)
            break;
        m_process->waitForFinished();
        output += m_process->readAll();
        // Another program took a port between its choice and the broker's start.
        if (!output.contains("address already in use") || hasPassed(deadline))
            giveUp("nats-server ended: " + QString::fromUtf8(output));
        if (mayMovePorts) {
            std::tie(m_port, m_monitorPort) = freePorts();
            writeSettings();
        } else {
            // Taken by a connection of the moment, most likely: it comes free again.
            const auto isFree = [](int port) { return QTcpServer().listen(QHostAddress::LocalHost, quint16(port)); };
            while (!(isFree(m_port) && isFree(m_monitorPort)) && !hasPassed(deadline))
                QThread::msleep(20);
        }
    }
    while (!monitor(m_monitorPort, "/healthz")) {
        if (hasPassed(deadline))
            giveUp("nats-server is not healthy: " + QString::fromUtf8(m_process->readAll()));
        if (m_process->waitForFinished(5))
            giveUp("nats-server ended: " + QString::fromUtf8(m_process->readAll()));
    }
}

void Broker::makeStream() const {
    const Deadline deadline = generousDeadline();
    for (;;) {
        jsErrCode code = jsErrCode(0);
        const natsStatus status = addStream(url(), m_adminSecret, code);
        if (status == NATS_OK)
            return;
        if (!isNotReadyYet(status, code) || hasPassed(deadline) || m_process->waitForFinished(5)) {
            giveUp(
                u"cannot make the stream: %1 (%2)"_s.arg(QString::fromUtf8(natsStatus_GetText(status))).arg(int(code)));
        }
    }
}

void Broker::stop() {
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished();
    m_process.reset();
}

void Broker::grant(const QList<User> &users) const {
    QByteArray text =
        "authorization { users = [\n  { user: " + quoted(kAdmin) + ", password: " + quoted(m_adminSecret) + " }\n";
    for (const User &user : users) {
        QStringList publish = {u"$JS.API.CONSUMER.MSG.NEXT.CHAT.*"_s, u"$JS.API.CONSUMER.INFO.CHAT.*"_s,
                               u"$JS.API.CONSUMER.DELETE.CHAT.*"_s};
        for (const QString &channel : user.readable)
            publish << u"$JS.API.CONSUMER.CREATE.CHAT.*.chat."_s + channel + u".*"_s;
        // Each user publishes under their own name, as the chat service has it.
        for (const QString &channel : user.writable)
            publish << u"chat."_s + channel + u'.' + user.name;
        text += "  { user: " + quoted(user.name) + ", password: " + quoted(user.secret) +
                ", permissions: { publish: { allow: " + list(publish) +
                " }, subscribe: { allow: " + list({u"_INBOX_"_s + user.name + u".>"_s}) + " } } }\n";
    }
    write(folder() + "/users.conf", text + "] }\n");
    reload();
}

void Broker::reload() const {
    if (!m_process)
        return;
    const Deadline deadline = generousDeadline();
    // A monitor that does not answer in time tells nothing of when it read the file last.
    QString before;
    while ((before = configLoadTime(m_monitorPort)).isEmpty()) {
        if (hasPassed(deadline))
            giveUp("the broker's monitor does not answer");
        QThread::msleep(2);
    }
    ::kill(pid_t(m_process->processId()), SIGHUP);
    for (QString now = before; now.isEmpty() || now == before; now = configLoadTime(m_monitorPort)) {
        if (hasPassed(deadline))
            giveUp("the broker did not reload");
        QThread::msleep(2);
    }
}

ChatClient::ChatClient(const ChatCredentials &credentials) : transport(makeBrokerTransport(credentials)) {
    transport->messageReceived.connect(lifetime, [this](const ChatMessageEvent &event) { messages << event; });
    transport->statusReceived.connect(lifetime, [this](const ChatStatusEvent &event) { statuses << event; });
}

ChatStatusEvent::Category ChatClient::subscribe(const QStringList &channels) {
    const qsizetype before = statuses.size();
    transport->subscribe(channels);
    if (!waitUntil([&] { return statuses.size() > before; }))
        return ChatStatusEvent::Category::Disconnected;
    return statuses.last().category;
}

MaybeError ChatClient::publish(const QString &channel, const QByteArray &payload) {
    std::optional<MaybeError> outcome;
    transport->publish(channel, payload, [&](const MaybeError &error) { outcome = error; });
    if (!waitUntil([&] { return outcome.has_value(); }))
        return Error{u"test"_s, 1, u"no answer"_s, {}};
    return *outcome;
}

QList<ChatHistoryPage> ChatClient::history(const QString &channel, std::optional<qint64> start,
                                           std::optional<qint64> end) {
    QList<ChatHistoryPage> pages;
    transport->history(channel, start, end, [&](const ChatHistoryPage &page) { pages << page; });
    if (!waitUntil([&] { return !pages.isEmpty() && pages.last().isLast; }))
        pages << ChatHistoryPage{{}, true, Error{u"test"_s, 1, u"no answer"_s, {}}};
    return pages;
}

} // namespace qh::test
