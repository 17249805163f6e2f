#include "support/platform/Broker.h"

#include "support/platform/Wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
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

int freePort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        giveUp("no free port");
    return server.serverPort();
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

/// Asks the broker's monitor when it last read its configuration.
QString configLoadTime(int monitorPort) {
    httplib::Client client("127.0.0.1", monitorPort);
    client.set_read_timeout(2);
    const auto result = client.Get("/varz");
    if (!result || result->status != 200)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(result->body))["config_load_time"].toString();
}

bool acceptsConnections(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(1000);
}

/// The broker's own stream of every channel, made as the chat service's user.
void makeStream(const QString &url, const QString &secret) {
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
        jsErrCode code = jsErrCode(0);
        status = js_AddStream(&info, context, &config, nullptr, &code);
        jsStreamInfo_Destroy(info);
    }
    jsCtx_Destroy(context);
    natsConnection_Destroy(connection);
    if (status != NATS_OK)
        giveUp(u"cannot make the stream: "_s + natsStatus_GetText(status));
}

} // namespace

Broker::Broker()
    : m_port(freePort()), m_monitorPort(freePort()), m_adminSecret(QUuid::createUuid().toString(QUuid::Id128)) {
    const QString folder = m_folder.path();
    write(folder + "/nats.conf", "listen: 127.0.0.1:" + QByteArray::number(m_port) +
                                     "\nhttp: 127.0.0.1:" + QByteArray::number(m_monitorPort) +
                                     "\njetstream { store_dir: " + quoted(folder + "/store") + " }\n" +
                                     "pid_file: " + quoted(folder + "/nats.pid") + "\n" + "include users.conf\n");
    write(folder + "/users.conf",
          "authorization { users = [ { user: " + quoted(kAdmin) + ", password: " + quoted(m_adminSecret) + " } ] }\n");
    write(folder + "/broker.json", QJsonDocument(QJsonObject{{"url", url()},
                                                             {"admin_user", kAdmin},
                                                             {"admin_secret", m_adminSecret},
                                                             {"users_file", folder + "/users.conf"},
                                                             {"pid_file", folder + "/nats.pid"},
                                                             {"monitor", u"http://127.0.0.1:%1"_s.arg(m_monitorPort)}})
                                       .toJson());
    start();
    makeStream(url(), m_adminSecret);
}

Broker::~Broker() {
    stop();
}

QString Broker::url() const {
    return u"nats://127.0.0.1:%1"_s.arg(m_port);
}

void Broker::start() {
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Debian puts it among the system's programs, which a user's search path may leave out.
    QString program = QStandardPaths::findExecutable(u"nats-server"_s);
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(u"nats-server"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
    if (program.isEmpty())
        giveUp("nats-server is not installed");
    m_process->start(program, {"-c", folder() + "/nats.conf"});
    if (!m_process->waitForStarted(10000))
        giveUp("nats-server did not start: " + m_process->errorString());
    // Ready once its monitor answers and its port takes connections.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (configLoadTime(m_monitorPort).isEmpty() || !acceptsConnections(m_port)) {
        if (std::chrono::steady_clock::now() > deadline || m_process->state() != QProcess::Running)
            giveUp("nats-server is not ready: " + QString::fromUtf8(m_process->readAll()));
        QThread::msleep(5);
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
            publish << u"$JS.API.CONSUMER.CREATE.CHAT.*.chat."_s + channel;
        for (const QString &channel : user.writable)
            publish << u"chat."_s + channel;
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
    const QString before = configLoadTime(m_monitorPort);
    ::kill(pid_t(m_process->processId()), SIGHUP);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (configLoadTime(m_monitorPort) == before) {
        if (std::chrono::steady_clock::now() > deadline)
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
