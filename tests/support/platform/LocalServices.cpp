/*
 * Runs the services program as a child process, or joins one already running on a given port, and
 * steers it over HTTP. Most methods build a path and a JSON body and hand them to `control`, which
 * throws unless the status is a 2xx. `send` is the layer below and reports a failure in its reply
 * instead, so tests can look at error answers. Arranged faults pass through `addFault`, which
 * joins what to do with the requests it applies to. The port and data folder outlive the process,
 * so `start` can follow `stop`.
 */
#include "support/platform/LocalServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>

#include <httplib.h>
#include <sys/prctl.h>

namespace qh::test {
namespace {

// Bounds each wait for output at the start and each read of a reply.
constexpr int kPatienceSeconds = 60;

// Goes down through arrays and objects by calling itself. Types without a case of their own are
// sent as their text, as strings are.
QJsonValue toJson(const Value &value) {
    switch (value.type()) {
    case Value::Type::Null:
        return {};
    case Value::Type::Bool:
        return value.toBool();
    case Value::Type::Integer:
        return value.toInteger();
    case Value::Type::Real:
        return value.toReal();
    case Value::Type::Array: {
        QJsonArray array;
        for (const Value &element : value.toArray())
            array.append(toJson(element));
        return array;
    }
    case Value::Type::Object: {
        QJsonObject object;
        for (const auto &[key, member] : value.toObject().toStdMap())
            object.insert(key, toJson(member));
        return object;
    }
    default:
        return value.toText();
    }
}

// The reverse of `toJson`, except that what went out as text comes back as text. Null and
// undefined both become an empty Value.
Value fromJson(const QJsonValue &json) {
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double:
        // JSON has one kind of number, so whole ones are told apart by value: 3.0 becomes the
        // integer 3, while 2.5 stays a real.
        return json.toDouble() == double(json.toInteger()) ? Value(json.toInteger()) : Value(json.toDouble());
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        Value::Array array;
        for (const QJsonValue element : json.toArray())
            array.append(fromJson(element));
        return array;
    }
    case QJsonValue::Object: {
        const QJsonObject members = json.toObject();
        Value::Object object;
        for (auto member = members.begin(); member != members.end(); ++member)
            object.insert(member.key(), fromJson(member.value()));
        return object;
    }
    default:
        return {};
    }
}

// Text that is not JSON, an empty body included, gives an empty Value and no error, so `send` can
// pass any reply through here.
Value parse(const QByteArray &text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isNull())
        return {};
    return document.isArray() ? fromJson(document.array()) : fromJson(document.object());
}

[[noreturn]] void giveUp(const QString &reason) {
    throw std::runtime_error("Local services: " + reason.toStdString());
}

// The arguments are not in the order of the path: notes, ann and expo give
// events/expo/users/ann/notes. Reading, putting, deleting and answering share it so that they
// address the same rows.
QString userRowsPath(const QString &collection, const QString &ident, const QString &event) {
    return u"events/%1/users/%2/%3"_s.arg(event, ident, collection);
}

} // namespace

LocalServices::LocalServices() : LocalServices(Options()) {}

// A given port means that the program belongs to another process, so nothing is started. Otherwise
// the port is 0 until `start` learns the real one.
LocalServices::LocalServices(const Options &options) : m_options(options), m_port(options.runningOn.value_or(0)) {
    if (!options.runningOn)
        start();
}

// Ends just what this object started; a program of another process keeps running.
LocalServices::~LocalServices() {
    if (!m_options.runningOn)
        stop();
}

QString LocalServices::origin() const {
    return u"http://127.0.0.1:%1"_s.arg(m_port);
}

void LocalServices::start() {
    if (m_options.runningOn)
        giveUp("they run in another process");
    // The port is 0 at the first start and the one learned below at a restart. Together with the
    // same data folder, this lets addresses and stored data held by a test stay good.
    QStringList arguments = {
        "--port", QString::number(m_port), "--data", m_data.path(), "--sessions", QString::number(m_options.sessions)};
    if (m_options.today)
        arguments << "--today" << m_options.today->toString(Qt::ISODate);
    if (m_options.brokerFolder)
        arguments << "--broker" << *m_options.brokerFolder;

    m_process = std::make_unique<QProcess>();
    // Errors go straight to the test's own error output, which leaves standard output for the line
    // with the address.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave the program behind.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->start(QCoreApplication::applicationDirPath() + "/quillhaven-services", arguments);
    // Output may come in pieces, so it waits for a whole line. The wait fails when time runs out
    // and also when the program ends early.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(kPatienceSeconds * 1000))
            giveUp("the program did not start: " + m_process->errorString());
    }
    m_port = QUrl(QString::fromUtf8(m_process->readLine().trimmed())).port();
}

void LocalServices::stop() {
    if (m_options.runningOn)
        giveUp("they run in another process");
    // Makes a second stop harmless, as when a test stops the program and the destructor follows.
    if (!m_process)
        return;
    // Asked to end, the program writes what it has not written yet, so that `start` finds it.
    m_process->terminate();
    // Waits without a limit, because a start that came too soon could read the data folder before
    // it is complete.
    m_process->waitForFinished(-1);
    m_process.reset();
}

// Does not throw for an error status or a missing answer, so callers must look at the status.
LocalServices::Reply LocalServices::send(const QString &method, const QString &target, const Value &jsonBody,
                                         const Value::Object &headers) const {
    httplib::Request request;
    request.method = method.toStdString();
    request.path = target.sliced(target.startsWith(origin()) ? origin().size() : 0).toStdString();
    for (const auto &[name, value] : headers.toStdMap())
        request.set_header(name.toStdString(), value.toText().toStdString());
    // A null body sends none, while an empty object sends {}. The body has to be an object, since
    // `toObject` keeps nothing of another kind.
    if (!jsonBody.isNull()) {
        request.body = QJsonDocument(toJson(jsonBody).toObject()).toJson(QJsonDocument::Compact).toStdString();
        request.set_header("Content-Type", "application/json");
    }

    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(kPatienceSeconds);
    // Sends small requests at once instead of holding them back to be joined with later data.
    client.set_tcp_nodelay(true);
    const httplib::Result result = client.send(request);
    // Status 0 stands for no answer at all, as after a refused connection or a timeout; no HTTP
    // reply has it.
    if (!result)
        return {0};
    Value::Object replyHeaders;
    // Header names ignore case in HTTP, so they are kept in lower case and a test looks up
    // "content-type" however it was sent.
    for (const auto &[name, value] : result->headers)
        replyHeaders.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
    const QByteArray body = QByteArray::fromStdString(result->body);
    // Keeps the raw bytes beside the parsed form, since a body such as a database is not JSON.
    return {result->status, body, parse(body), replyHeaders};
}

Value::Object LocalServices::eventRecord(const QString &event) const {
    return control("GET", "events/" + event + "/record").toObject();
}

void LocalServices::changeEvent(const Value::Object &fields, const QString &event) const {
    control("POST", "events/" + event + "/record", fields);
}

void LocalServices::setVersionSupport(const Value::Object &document) const {
    control("POST", "version", document);
}

// Uses `send` because `control` hands back just the parsed JSON, and a database has to be written
// byte for byte.
void LocalServices::writeDatabase(const QString &path, const QString &event) const {
    const Reply reply = send("GET", "/control/events/" + event + "/database");
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // The checks run from left to right, so the file is opened, and an older one emptied, only
    // after the download has worked.
    if (reply.status != 200 || !file.open(QIODevice::WriteOnly) || file.write(reply.body) != reply.body.size())
        giveUp("cannot write " + path);
}

// The statement runs inside the services, so the rows show their present state and not that of a
// downloaded copy.
Value::Array LocalServices::query(const QString &sql, const QString &event) const {
    return control("POST", "events/" + event + "/query", {{"sql", sql}}).toArray();
}

void LocalServices::putRows(const QString &table, const Value::Array &rows, const QString &event) const {
    control("POST", "events/" + event + "/put/" + table, {{"rows", rows}});
}

void LocalServices::putRow(const QString &table, const Value::Object &row, const QString &event) const {
    // Wrapping the row in a Value makes the braces an array with one element.
    putRows(table, {Value(row)}, event);
}

void LocalServices::deleteRows(const QString &table, const QStringList &oids, const QString &event) const {
    control("POST", "events/" + event + "/delete/" + table, {{"oids", oids}});
}

void LocalServices::demandFullDatabase(const QString &event, const QString &packagedName) const {
    // Leaves the key out when no name is given, instead of sending an empty one.
    control("POST", "events/" + event + "/full_database",
            packagedName.isEmpty() ? Value::Object{} : Value::Object{{"packaged_name", packagedName}});
}

// Asks the program alone. The Clock of the test's own process stays as it is, so a test that needs
// both in step has to move both.
void LocalServices::advanceClock(int seconds) const {
    control("POST", "clock", {{"seconds", seconds}});
}

void LocalServices::changeTheme(const Value::Object &patch, const QString &event) const {
    control("POST", "events/" + event + "/theme", patch);
}

// Returns the oid that the services gave the announcement, by which a test can find it again. The
// route travels as "kv_url".
QString LocalServices::announce(const QString &message, const QString &route, const QString &event) const {
    return control("POST", "events/" + event + "/announcements", {{"message", message}, {"kv_url", route}})["oid"]
        .toText();
}

Value::Object LocalServices::subscriptions(const QString &event) const {
    return control("GET", "events/" + event + "/subscriptions").toObject();
}

// The account is named in the path and the event in the body.
QString LocalServices::authorizationCode(const QString &ident, const QString &event) const {
    return control("POST", "accounts/" + ident + "/code", Value::Object{{"event", event}})["code"].toText();
}

Value::Object LocalServices::tokenInfo(const QString &ident) const {
    return control("POST", "accounts/" + ident + "/tokens").toObject();
}

// Takes the route with an access token instead of a control path, so a refusal does not throw
// here. The fields follow the order of `Broker::credentials`: subscribe_key fills the place of the
// broker's address, publish_key that of the user's name and auth_key that of the secret.
ChatCredentials LocalServices::chatCredentials(const QString &ident, const QString &identity) const {
    const Value credentials =
        send(u"GET"_s, "/api/e/" + sample::kEvent + "/chat/subscriptions?access_token=" + accessToken(ident))
            .json[u"results"_s][u"credentials"_s];
    return {credentials[u"subscribe_key"_s].toText(), credentials[u"publish_key"_s].toText(),
            credentials[u"auth_key"_s].toText(), identity};
}

// Asks the services at every call and keeps nothing, so no token from before `revokeTokens` is
// handed out from a store on this side.
QString LocalServices::accessToken(const QString &ident) const {
    return tokenInfo(ident).value("access_token").toText();
}

void LocalServices::revokeTokens(const QString &ident) const {
    control("DELETE", "accounts/" + ident + "/tokens");
}

Value::Object LocalServices::profile(const QString &ident) const {
    return control("GET", "accounts/" + ident).toObject();
}

void LocalServices::changeAccount(const QString &ident, const Value::Object &fields) const {
    control("POST", "accounts/" + ident, fields);
}

Value::Array LocalServices::leads(const QString &event) const {
    return control("GET", u"events/%1/leads"_s.arg(event)).toArray();
}

// Asks for the number alone, which spares fetching and parsing every lead when there are many.
int LocalServices::leadCount(const QString &event) const {
    return int(control("GET", u"events/%1/leads/count"_s.arg(event))[u"count"_s].toInteger());
}

Value::Array LocalServices::userRows(const QString &collection, const QString &ident, const QString &event) const {
    return control("GET", userRowsPath(collection, ident, event)).toArray();
}

// Returns the row as the services answer it, which may be compared with what was sent.
Value::Object LocalServices::putUserRow(const QString &collection, const Value::Object &row, const QString &ident,
                                        const QString &event) const {
    return control("POST", userRowsPath(collection, ident, event), row).toObject();
}

// Adds the oid to the path that `userRows` reads, so collection, account and event must be those
// the row was stored under.
void LocalServices::deleteUserRow(const QString &collection, const QString &oid, const QString &ident,
                                  const QString &event) const {
    control("DELETE", userRowsPath(collection, ident, event) + '/' + oid);
}

// Sends the new state and nothing else of the invitation. PUT is one of the two methods for which
// `control` passes a body on.
Value::Object LocalServices::answerInvitation(const QString &oid, const QString &state, const QString &ident,
                                              const QString &event) const {
    return control("PUT", userRowsPath(u"schedule_item_invitees"_s, ident, event) + '/' + oid, {{"state", state}})
        .toObject();
}

// The receiver stands in the path, while the giver is known by their token. Fetching it is a
// request of its own and comes first.
void LocalServices::shareContact(const QString &giver, const QString &receiver, const QString &event) const {
    control("POST", "events/" + event + "/contacts/" + receiver, {{"access_token", accessToken(giver)}});
}

void LocalServices::changeAttendeeDirectory(const Value::Object &settings, const QString &event) const {
    control("POST", "attendee_directory/" + event, settings);
}

// Takes the idents from the reply, so the caller learns those of attendees described without one.
QStringList LocalServices::putAttendees(const Value::Array &attendees, const QString &event) const {
    QStringList idents;
    for (const Value &ident :
         control("POST", "attendee_directory/" + event + "/attendees", {{"attendees", attendees}})["idents"].toArray())
        idents.append(ident.toText());
    return idents;
}

// Shares the path of `putAttendees`, but sends a number in place of descriptions and leaves the
// details to the services.
QStringList LocalServices::addAttendees(int count, const QString &event) const {
    QStringList idents;
    for (const Value &ident :
         control("POST", "attendee_directory/" + event + "/attendees", {{"count", count}})["idents"].toArray())
        idents.append(ident.toText());
    return idents;
}

void LocalServices::removeAttendee(const QString &ident, const QString &event) const {
    control("DELETE", "attendee_directory/" + event + "/attendees/" + ident);
}

// The path is itself the value of a query parameter, so it is encoded: /api/x is sent as
// %2Fapi%2Fx. An & or # within it would otherwise cut it short.
QList<LocalServices::Request> LocalServices::requests(const QString &path) const {
    QList<Request> found;
    for (const Value &entry : control("GET", "requests?path=" + QUrl::toPercentEncoding(path)).toArray()) {
        found.append({entry["method"].toText(), entry["path"].toText(), entry["query"], entry["body"], entry["headers"],
                      static_cast<int>(entry["status"].toInteger())});
    }
    return found;
}

// Gives lines such as "GET /api/x", without the query, for tests that care about which requests
// came and in what order they are listed.
QStringList LocalServices::requestLines(const QString &path) const {
    QStringList lines;
    for (const Request &request : requests(path))
        lines << request.method + ' ' + request.path;
    return lines;
}

void LocalServices::clearRequests() const {
    control("DELETE", "requests");
}

// A plain `answer` with a small JSON body, for tests in which the status is what counts.
void LocalServices::fail(const Match &match, int status) const {
    answer(match, R"({"error": "Arranged failure"})", status);
}

void LocalServices::answer(const Match &match, const QByteArray &body, int status, const QString &type) const {
    // Byte for byte, since the body may be no text.
    addFault(match, {{"action", "answer"},
                     {"status", status},
                     {"body_base64", QString::fromLatin1(body.toBase64())},
                     {"type", type}});
}

// Sends the same fields as `answer`, body in base64 included; the name of the action is the sole
// difference.
void LocalServices::replaceAnswer(const Match &match, const QByteArray &body, int status, const QString &type) const {
    addFault(match, {{"action", "replace"},
                     {"status", status},
                     {"body_base64", QString::fromLatin1(body.toBase64())},
                     {"type", type}});
}

void LocalServices::stall(const Match &match, std::optional<int> afterBytes) const {
    addFault(match, {{"action", "stall"}, {"bytes", afterBytes}});
}

// Has no action of its own: it is a stall with a flag added. Unlike in `stall`, the number of
// bytes must be given.
void LocalServices::trickle(const Match &match, int afterBytes) const {
    addFault(match, {{"action", "stall"}, {"bytes", afterBytes}, {"trickle", true}});
}

void LocalServices::cutOff(const Match &match, std::optional<int> afterBytes) const {
    addFault(match, {{"action", "cut_off"}, {"bytes", afterBytes}});
}

void LocalServices::redate(const Match &match, const QDateTime &date, const std::optional<QByteArray> &body) const {
    // With a body, the fault is a whole answer that carries the date; without one, the action is
    // "redate". The C locale keeps day and month names in English, whatever the machine's
    // language. The text says GMT, so the time is converted first: 14:00 at +02:00 becomes
    // 12:00:00 GMT.
    Value::Object fault{{"action", body ? "answer" : "redate"},
                        {"date", QLocale::c().toString(date.toUTC(), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s)}};
    // Status and body go along just when the fault is an answer.
    if (body)
        fault.insert({{"status", 200}, {"body_base64", QString::fromLatin1(body->toBase64())}});
    addFault(match, fault);
}

void LocalServices::release() const {
    control("POST", "release");
}

void LocalServices::clearFaults() const {
    control("DELETE", "faults");
}

// The one way to the control paths that throws, so a mistake in a test's set-up shows at the call
// that made it.
Value LocalServices::control(const QString &method, const QString &path, const Value::Object &body) const {
    // GET and DELETE drop the body. A POST without fields, as in `release`, still sends an object.
    const bool hasBody = method == "POST" || method == "PUT";
    const Reply reply = send(method, "/control/" + path, hasBody ? Value(body) : Value());
    // Whole division keeps the first digit: 204 gives 2 and passes, while 404 gives 4 and a
    // missing answer 0, which both throw.
    if (reply.status / 100 != 2)
        giveUp(u"%1 %2 gave %3 %4"_s.arg(method, path, QString::number(reply.status), QString::fromUtf8(reply.body)));
    return reply.json;
}

// Takes the fault by value because the fields of the match are added to it. They share one object
// with the action's own fields, so the two sets of names must not overlap.
void LocalServices::addFault(const Match &match, Value::Object fault) const {
    fault.insert(
        Value::Object{{"path", match.path}, {"method", match.method}, {"nth", match.nth}, {"times", match.times}});
    control("POST", "faults", fault);
}

} // namespace qh::test
