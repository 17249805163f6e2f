#include "services/ChatService.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <httplib.h>
#include <nats/nats.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

namespace qh::services {
namespace {

std::string userOid(const Json &account) {
    return "user-" + account["ident"].get<std::string>();
}

std::string targetedChannel(const std::string &event, const std::string &user) {
    return event + "-" + user;
}

std::string jsonText(const std::string &text) {
    return Json(text).dump();
}

/// A value of the broker's settings that names one thing or lists several.
std::vector<std::string> oneOrMore(const Json &value) {
    if (value.is_array())
        return value.get<std::vector<std::string>>();
    return {value.get<std::string>()};
}

/// Has a server read its configuration again, if it runs; whether it does.
bool reloadServer(const std::filesystem::path &pidFile, const std::string &monitor) {
    std::ifstream file(pidFile);
    pid_t pid = 0;
    if (!(file >> pid) || pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    const auto configLoadTime = [&monitor]() -> std::string {
        httplib::Client client(monitor);
        client.set_read_timeout(2);
        const auto result = client.Get("/varz");
        if (!result || result->status != 200)
            return {};
        return Json::parse(result->body, nullptr, false).value("config_load_time", "");
    };
    // Generous, for a loaded machine. A monitor that does not answer in time tells nothing of when the broker
    // read its rights last, so neither side of the comparison may be such a silence.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string before;
    while ((before = configLoadTime()).empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw Refusal{503, "The broker's monitor does not answer"};
        QThread::msleep(2);
    }
    ::kill(pid, SIGHUP);
    for (std::string now = before; now.empty() || now == before; now = configLoadTime()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw Refusal{503, "The broker did not take up the new rights"};
        QThread::msleep(2);
    }
    return true;
}

} // namespace

/// Where the broker is, and the one connection of the service to it, as its administrator. The broker may be a cluster
/// whose servers all read the one users file, each with its own pid file and monitor.
struct ChatService::Broker {
    /// One server's address, or several separated by commas.
    std::string url;
    std::string adminUser;
    std::string adminSecret;
    std::filesystem::path usersFile;
    std::vector<std::string> pidFiles;
    std::vector<std::string> monitors;
    /// On how many servers each message is kept.
    int replicas = 1;
    natsConnection *connection = nullptr;

    explicit Broker(const std::filesystem::path &folder) {
        std::ifstream file(folder / "broker.json");
        const Json settings = Json::parse(file);
        url = settings.at("url");
        adminUser = settings.at("admin_user");
        adminSecret = settings.at("admin_secret");
        usersFile = settings.at("users_file").get<std::string>();
        pidFiles = oneOrMore(settings.at("pid_file"));
        monitors = oneOrMore(settings.at("monitor"));
        replicas = settings.value("replicas", 1);
        if (pidFiles.size() != monitors.size())
            throw std::runtime_error("broker.json must name a monitor for each pid file");
    }

    ~Broker() { natsConnection_Destroy(connection); }

    /// Has every server that runs read the users file again; one that is down reads it when it starts.
    void reload() const {
        bool anyRuns = false;
        for (size_t index = 0; index < pidFiles.size(); ++index)
            anyRuns = reloadServer(pidFiles[index], monitors[index]) || anyRuns;
        if (!anyRuns)
            throw Refusal{503, "The broker is not running"};
    }

    /// The broker's store of every channel's messages, made unless it is there.
    void ensureStream() {
        if (hasStream)
            return;
        connect();
        jsCtx *context = nullptr;
        natsStatus status = natsConnection_JetStream(&context, connection, nullptr);
        if (status == NATS_OK) {
            jsStreamConfig config;
            jsStreamConfig_Init(&config);
            config.Name = "CHAT";
            const char *subjects[] = {"chat.>"};
            config.Subjects = subjects;
            config.SubjectsLen = 1;
            config.Storage = js_FileStorage;
            config.Replicas = replicas;
            jsStreamInfo *info = nullptr;
            jsErrCode code = jsErrCode(0);
            status = js_AddStream(&info, context, &config, nullptr, &code);
            jsStreamInfo_Destroy(info);
            if (code == JSStreamNameExistErr)
                status = NATS_OK;
        }
        jsCtx_Destroy(context);
        if (status != NATS_OK)
            throw Refusal{503, "The broker keeps no messages"};
        hasStream = true;
    }

    /// Publishes a notice on a channel in the name of `sender`, stored with the channel's messages.
    void publish(const std::string &channel, const std::string &sender, const std::string &payload) {
        connect();
        const std::string subject = "chat." + channel + "." + sender;
        if (natsConnection_Publish(connection, subject.c_str(), payload.data(), int(payload.size())) != NATS_OK ||
            natsConnection_FlushTimeout(connection, 2000) != NATS_OK)
            throw Refusal{503, "The broker did not take the notice"};
    }

private:
    bool hasStream = false;

    void connect() {
        if (!connection) {
            natsOptions *options = nullptr;
            natsOptions_Create(&options);
            std::vector<std::string> urls;
            for (size_t from = 0; from <= url.size();) {
                const size_t comma = std::min(url.find(',', from), url.size());
                urls.push_back(url.substr(from, comma - from));
                from = comma + 1;
            }
            std::vector<const char *> servers;
            for (const std::string &one : urls)
                servers.push_back(one.c_str());
            natsOptions_SetServers(options, servers.data(), int(servers.size()));
            natsOptions_SetUserInfo(options, adminUser.c_str(), adminSecret.c_str());
            natsOptions_SetTimeout(options, 2000);
            natsOptions_SetMaxReconnect(options, -1);
            const natsStatus status = natsConnection_Connect(&connection, options);
            natsOptions_Destroy(options);
            if (status != NATS_OK) {
                connection = nullptr;
                throw Refusal{503, "The broker is not reachable"};
            }
        }
    }
};

ChatService::ChatService(Router &router, State &state, Events &events, AccountService &accounts,
                         std::optional<std::filesystem::path> brokerFolder)
    : m_state(state), m_events(events), m_accounts(accounts) {
    if (brokerFolder)
        m_broker = std::make_unique<Broker>(*brokerFolder);
    router.add("GET", "/api/e/{event}/chat/subscriptions", this, &ChatService::subscriptions);
    router.add("PUT", "/api/e/{event}/chat/channels", this, &ChatService::openChannel);
    router.add("PUT", "/api/e/{event}/chat/block", this, &ChatService::block);
    // Rights follow the attendees: one who leaves an event, or is blocked from it, loses its channels at once.
    accounts.whenAttendanceChanges([this] {
        if (!m_hasGranted)
            return;
        try {
            grant();
        } catch (const Refusal &) {
            // The users file is written first: a broker that is down reads it when it starts.
        }
    });
}

ChatService::~ChatService() = default;

Json &ChatService::attendee(const Request &request) {
    if (!m_broker)
        throw Refusal{503, "No chat broker"};
    Json &account = m_accounts.signedInToEvent(request);
    const std::string &event = m_events[request["event"]].oid();
    if (!AccountService::attends(account, event))
        throw Refusal{403, "Not an attendee of this event"};
    return account;
}

Json &ChatService::chat(const std::string &event) {
    Json &chat = m_state["chat"][event];
    if (!chat.contains("channels"))
        chat["channels"] = Json::array();
    if (!chat.contains("users"))
        chat["users"] = Json::object();
    return chat;
}

Json ChatService::participants(const Json &channel) const {
    Json users = Json::array();
    for (const Json &oid : channel["users"])
        users.push_back({{"oid", oid}, {"status", holds(channel["blocking"], oid) ? "blocking" : "enabled"}});
    return users;
}

void ChatService::grant() {
    std::string text = "authorization { users = [\n  { user: " + jsonText(m_broker->adminUser) +
                       ", password: " + jsonText(m_broker->adminSecret) + " }\n";
    for (auto &[event, chat] : m_state["chat"].items()) {
        std::set<std::string> attendees;
        for (const Json &account : m_state["accounts"]) {
            if (AccountService::attends(account, event))
                attendees.insert(userOid(account));
        }
        for (auto &[user, secret] : chat["users"].items()) {
            // The broker knows only the event's attendees; it ends the connections of a user that it no longer knows.
            if (!attendees.contains(user))
                continue;
            std::vector<std::string> readable = {event, targetedChannel(event, user)};
            std::vector<std::string> writable;
            for (const Json &channel : chat["channels"]) {
                if (!holds(channel["users"], user))
                    continue;
                readable.push_back(channel["channel_oid"]);
                // One whom the other has blocked may still read the conversation, but no longer write to it.
                const bool blocked = std::ranges::any_of(
                    channel["blocking"], [&user](const Json &blocker) { return blocker != Json(user); });
                if (!blocked)
                    writable.push_back(channel["channel_oid"]);
            }
            Json publish = Json::array(
                {"$JS.API.CONSUMER.MSG.NEXT.CHAT.*", "$JS.API.CONSUMER.INFO.CHAT.*", "$JS.API.CONSUMER.DELETE.CHAT.*"});
            // A channel's messages go out on one subject for each sender, and each user may publish only on their
            // own: the broker, not the payload, says who wrote a message.
            for (const std::string &channel : readable)
                publish.push_back("$JS.API.CONSUMER.CREATE.CHAT.*.chat." + channel + ".*");
            for (const std::string &channel : writable)
                publish.push_back("chat." + channel + "." + user);
            text += "  { user: " + jsonText(event + "." + user) + ", password: " + jsonText(secret) +
                    ", permissions: { publish: { allow: " + publish.dump() +
                    " }, subscribe: { allow: " + Json::array({"_INBOX_" + event + "_" + user + ".>"}).dump() +
                    " } } }\n";
        }
    }
    const std::filesystem::path aside = m_broker->usersFile.string() + ".new";
    {
        std::ofstream file(aside, std::ios::trunc);
        file << text << "] }\n";
        if (!file)
            throw Refusal{503, "Cannot write the broker's users"};
    }
    std::filesystem::rename(aside, m_broker->usersFile);
    m_broker->reload();
    m_hasGranted = true;
}

Reply ChatService::subscriptions(const Request &request) {
    const Json &account = attendee(request);
    const std::string &event = m_events[request["event"]].oid();
    const std::string user = userOid(account);
    m_broker->ensureStream();
    Json &chat = this->chat(event);
    if (!chat["users"].contains(user) || !m_hasGranted) {
        if (!chat["users"].contains(user))
            chat["users"][user] = State::newIdentifier();
        grant();
    }
    Json channels = Json::array();
    for (const Json &channel : chat["channels"]) {
        if (holds(channel["users"], user))
            channels.push_back({{"channel_oid", channel["channel_oid"]}, {"users", participants(channel)}});
    }
    // The broker knows the user by event and oid, so that rights in one event give nothing in another.
    return Reply::json(
        {{"results",
          {{"credentials",
            {{"publish_key", event + "." + user}, {"subscribe_key", m_broker->url}, {"auth_key", chat["users"][user]}}},
           {"targeted_channel_id", targetedChannel(event, user)},
           {"channels", channels}}}});
}

Reply ChatService::openChannel(const Request &request) {
    const Json &account = attendee(request);
    const std::string &event = m_events[request["event"]].oid();
    const std::string user = userOid(account);
    const Json oids = request.body.value("user_oids", Json::array());
    if (!oids.is_array() || oids.size() != 2 || oids[0] != user)
        throw Refusal{400, "user_oids must name the signed-in user and one other"};
    const std::string other = oids[1].is_string() ? oids[1].get<std::string>() : "";
    const bool otherAttends = other.starts_with("user-") && [&] {
        for (const Json &candidate : m_state["accounts"]) {
            if (userOid(candidate) == other)
                return AccountService::attends(candidate, event);
        }
        return false;
    }();
    if (!otherAttends || other == user)
        return Reply::json({{"results", Json::object()}});

    Json &chat = this->chat(event);
    for (const Json &channel : chat["channels"]) {
        if (holds(channel["users"], user) && holds(channel["users"], other))
            return Reply::json(
                {{"results", {{"channel_oid", channel["channel_oid"]}, {"users", participants(channel)}}}});
    }
    Json channel = {{"channel_oid", "c-" + State::newIdentifier()},
                    {"users", Json::array({user, other})},
                    {"blocking", Json::array()}};
    chat["channels"].push_back(channel);
    if (!chat["users"].contains(other))
        chat["users"][other] = State::newIdentifier();
    grant();
    m_broker->publish(targetedChannel(event, other), user,
                      Json({{"message_type", "new channel"},
                            {"metadata",
                             {{"sender_oid", user},
                              {"receiver_oid", other},
                              {"event_oid", event},
                              {"channel", channel["channel_oid"]}}}})
                          .dump());
    return Reply::json({{"results", {{"channel_oid", channel["channel_oid"]}, {"users", participants(channel)}}}});
}

Reply ChatService::block(const Request &request) {
    const Json &account = attendee(request);
    const std::string user = userOid(account);
    const std::string name = request.required("channel_oid");
    const std::string other = request.required("user_oid");
    for (Json &channel : chat(m_events[request["event"]].oid())["channels"]) {
        if (channel["channel_oid"] != name)
            continue;
        if (!holds(channel["users"], user) || !holds(channel["users"], other) || user == other)
            throw Refusal{403, "Not a participant of this conversation"};
        Json &blocking = channel["blocking"];
        std::erase(blocking.get_ref<Json::array_t &>(), Json(user));
        if (request.body.value("block", false))
            blocking.push_back(user);
        grant();
        return Reply::json({{"results", {{"users", participants(channel)}}}});
    }
    throw Refusal{404, "No such conversation"};
}

} // namespace qh::services
