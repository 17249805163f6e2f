#include "support/platform/LocalServices.h"
#include "platform/DateFormatter.h"
#include "support/platform/Wait.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <gmock/gmock.h>
#include <httplib.h>

#include <future>

namespace qh::test {
namespace {

using testing::ElementsAre;

class LocalServicesTest : public testing::Test {
protected:
    Value get(const QString &target) { return services.send("GET", target).json; }
    Value summary(const QString &since) { return get("/e/northlight/synchronization/aggregate/" + since + ".js"); }
    Value aggregate(const QString &token, const QString &query = {}) {
        return get("/client/v3/user/event/northlight/aggregate?access_token=" + token + query)["aggregate"];
    }
    // Turns a database stamp into the form used in addresses: "2026-01-02 10:00:00.000" becomes
    // "2026-01-02T10:00:00Z". The fraction is dropped.
    static QString urlDate(const Value &stamp) { return stamp.toText().left(19).replace(' ', 'T') + 'Z'; }

    // Each test has its own instance, so changed rows, revoked tokens and ordered faults do not
    // reach the next one.
    LocalServices services;
};

TEST_F(LocalServicesTest, SendsEachChangeOfContentOnce) {
    // Starting from the newest stamp in the table puts the test in the place of a client that
    // already has everything.
    const QString start = urlDate(services.query("SELECT max(updated_at) AS stamp FROM activities")[0]["stamp"]);
    EXPECT_EQ(summary(start), Value(Value::Array()));

    services.deleteRows("activities", {"talk-2"});
    services.putRows("activities",
                     {Value::Object{{"oid", "talk-1"}, {"name", "Renamed"}}, Value::Object{{"oid", "new"}}});
    // One row was deleted, one renamed and one added. The counts are texts, not numbers.
    const Value::Object counts = {
        {"table_name", "activities"}, {"new_count", "1"}, {"updated_count", "1"}, {"deleted_count", "1"}};
    EXPECT_THAT(summary(start).toArray(), ElementsAre(Value(Value::Object{{"sync_row_count", counts}})));

    const Value::Array rows = get("/e/northlight/activities/new_and_updated/" + start + ".js").toArray();
    // The deleted row appears only in the counts, so two rows come back.
    ASSERT_EQ(rows.size(), 2);
    // The last row has to carry the latest stamp, because asking again from it must bring nothing.
    const QString latest = urlDate(rows.last()["updated_at"]);
    EXPECT_EQ(summary(latest), Value(Value::Array()));

    services.demandFullDatabase();
    // Even a client that is up to date is now sent to the full database instead of getting a list
    // of changes.
    EXPECT_EQ(summary(latest)["full_database"], services.eventRecord()["database_url"]);
}

TEST_F(LocalServicesTest, ResumesADownloadOnlyWhileTheFileIsTheSame) {
    const QString url = services.eventRecord()["database_url"].toText();
    const LocalServices::Reply whole = services.send("GET", url);
    EXPECT_EQ(services.send("HEAD", url).headers["content-length"].toInteger(), whole.body.size());

    // If-Range asks for the rest only while the tag still matches, and for the whole file
    // otherwise.
    const Value::Object resume = {{"Range", "bytes=1000-"}, {"If-Range", whole.headers["etag"]}};
    const LocalServices::Reply rest = services.send("GET", url, {}, resume);
    EXPECT_EQ(rest.status, 206);
    EXPECT_TRUE(rest.body == whole.body.sliced(1000));

    // A changed row changes the database file and with it the tag, so the same request now gets a
    // 200 with everything.
    services.putRow("pages", {{"oid", sample::kWelcomePage}, {"name", "Hello"}});
    EXPECT_EQ(services.send("GET", url, {}, resume).status, 200);
}

TEST_F(LocalServicesTest, ContentRefersOnlyToWhatExists) {
    EXPECT_EQ(services.query("SELECT oid FROM activities").size(), 200);
    for (const QString &event : {sample::kEvent, sample::kPrivateEvent}) {
        // Each of the three queries finds one kind of broken reference: a presenter without a
        // person, an activity at an unknown place, and a person who presents nothing. An activity
        // whose place is NULL is not found, since NOT IN is never true for NULL.
        EXPECT_THAT(
            services.query("SELECT oid FROM presenters WHERE person_oid NOT IN (SELECT oid FROM people) "
                           "UNION SELECT oid FROM activities WHERE location_oid NOT IN (SELECT oid FROM locations) "
                           "UNION SELECT oid FROM people WHERE oid NOT IN (SELECT person_oid FROM presenters)",
                           event),
            testing::IsEmpty())
            << event.toStdString();
    }
    for (const Value &asset : services.query("SELECT asset_url FROM assets UNION SELECT asset_url FROM banners")) {
        // The stored address holds the placeholder ":size", which has to be filled in before the
        // image can be fetched.
        const QString url = asset["asset_url"].toText().replace(":size", "thumb-ios-1x");
        EXPECT_EQ(services.send("GET", url).status, 200) << url.toStdString();
    }
}

TEST_F(LocalServicesTest, EverySessionTellsItsOwnStoryAndThePrivateEventHasItsOwnProgramme) {
    // A set drops repeated texts, so its size counts the different ones. Three keynotes that
    // shared one description would give 1 rather than 3.
    const auto texts = [&](const QString &sql, const QString &event = sample::kEvent) {
        QSet<QString> found;
        for (const Value &row : services.query(sql, event))
            found.insert(row["text"].toText());
        return found;
    };
    EXPECT_EQ(texts("SELECT activity_description AS text FROM activities WHERE oid LIKE 'keynote-%'").size(), 3);
    const QSet<QString> retreat = texts("SELECT name AS text FROM activities", sample::kPrivateEvent);
    EXPECT_GE(retreat.size(), 20);
    EXPECT_FALSE(retreat.intersects(texts("SELECT name AS text FROM activities")));
}

TEST_F(LocalServicesTest, KeepsAPrivateEventsDatabaseBehindItsCode) {
    const QString path = "/client/v3/events/" + sample::kPrivateEvent;
    // The public record leaves out the address of the database. Only the reply to the right code
    // carries it, and a wrong code gets a 403.
    EXPECT_FALSE(get(path)["event"].contains("database_url"));
    EXPECT_EQ(services.send("POST", path + "/check_access", Value::Object{{"short_code", "guess"}}).status, 403);
    const Value opened =
        services.send("POST", path + "/check_access", Value::Object{{"short_code", sample::kPrivateEventCode}}).json;
    EXPECT_EQ(services.send("GET", opened["database_url"].toText()).status, 200);
}

TEST_F(LocalServicesTest, CodesServeOnceAndTokensOutliveARestart) {
    const QString exchange = "/oauth/access_token?client_id=a&client_secret=b&code=" + services.authorizationCode();
    const QString profile = "/oauth/user.json?access_token=" + get(exchange)["access_token"].toText();
    // The first exchange used the code up, so the same request is now refused.
    EXPECT_EQ(services.send("GET", exchange).status, 401);

    services.stop();
    // With the server stopped, the request gets no reply at all.
    EXPECT_EQ(services.send("GET", profile).status, 0);
    services.start();
    // The token was issued before the restart, so it has to be stored outside the running server.
    EXPECT_EQ(get(profile)["extra"]["ident"], Value(sample::kAttendee));

    services.revokeTokens();
    EXPECT_EQ(services.send("GET", profile).status, 401);
}

// The token of such an account names the event it is limited to, even when the sign-in named none.
// Asking for another event is refused at the exchange, before there is a token.
TEST_F(LocalServicesTest, AnAccountOfOneEventSignsInToThatEventAlone) {
    const auto exchange = [&](const QString &event) {
        return services.send("GET", "/oauth/access_token?client_id=a&client_secret=b&code=" +
                                        services.authorizationCode(sample::kEventOnly, event));
    };
    EXPECT_EQ(exchange(sample::kEvent).json["limited_to"], sample::kEvent);
    EXPECT_EQ(exchange({}).json["limited_to"], sample::kEvent);
    EXPECT_EQ(exchange(sample::kPrivateEvent).status, 403);
}

TEST_F(LocalServicesTest, NoAnswerIsDatedBeforeAChangeThatItHolds) {
    // Three quick changes to one row give stamps close together. The Date header holds whole
    // seconds only, so one that was simply cut down would fall before a stamp with a fraction:
    // 12:00:00 is earlier than 12:00:00.250.
    for (const char *name : {"One", "Two", "Three"})
        services.putRow("activities", {{"oid", "talk-1"}, {"name", name}});
    const LocalServices::Reply reply =
        services.send("GET", "/e/northlight/activities/new_and_updated/2000-01-01T00:00:00Z.js");
    const std::optional<QDateTime> date =
        DateFormatter(u"EEE, d MMM yyyy HH:mm:ss z").dateFromString(reply.headers["date"].toText());
    const QDateTime stamp =
        QDateTime::fromString(services.query("SELECT max(updated_at) AS stamp FROM activities")[0]["stamp"].toText(),
                              u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    ASSERT_TRUE(date) << reply.headers["date"].toText().toStdString();
    // The stamp's text names no zone and would be taken as local time, so its date and time are
    // put together again as UTC.
    EXPECT_GE(*date, QDateTime(stamp.date(), stamp.time(), Qt::UTC));
}

// A folder of the time when the attendee directory lived in the state document serves the same directory.
TEST_F(LocalServicesTest, KeepsAnAttendeeDirectoryThatTheStateDocumentHeld) {
    // The server is stopped while its files are edited, so it cannot write over the document or go
    // on using what it has in memory.
    services.stop();
    QFile file(services.dataFolder() + "/state.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    state["attendee_directory"] = QJsonDocument::fromJson(R"({"northlight": {
        "sequence": 2, "search_view": "search_only", "page_size": 100, "preparing": 0, "next_number": 3,
        "entries": {
            "a1": {"ident": "a1", "number": 1, "generation": 3, "sequence": 2, "visible": true, "removed": false,
                   "profile": {"job_title": "Keeper of Maps"}, "created_at": "2026-01-01 10:00:00.000",
                   "updated_at": "2026-01-02 10:00:00.000"},
            "a2": {"ident": "a2", "number": 2, "generation": 2, "sequence": 1, "visible": true, "removed": true,
                   "profile": {}, "created_at": "2026-01-01 10:00:00.000", "updated_at": "2026-01-01 11:00:00.000"}}}})")
                                      .object();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(state).toJson());
    file.close();
    // Without this database, the directory can only come from the state document.
    QFile::remove(services.dataFolder() + "/attendee_directory.sqlite3");
    services.start();

    const Value reply =
        services.send("GET", "/attendee_directory/northlight/sync", {}, {{"access-token", services.accessToken()}})
            .json;
    EXPECT_EQ(reply["search_view"], Value("search_only"));
    // Only attendees whose messaging ID has the generated prefix are collected, which leaves the
    // others in the reply out of the comparison.
    QStringList madeUp;
    for (const Value &attendee : reply["attendees"].toArray()) {
        if (attendee["messaging_id"].toText().startsWith("messaging-"))
            madeUp.append(attendee["ident"].toText() + ' ' + QString::number(attendee["generation"].toInteger()) + ' ' +
                          attendee["job_title"].toText());
    }
    // The one left is there as it was, the one removed is left out of a first download, and none is made anew.
    EXPECT_EQ(madeUp, QStringList{"a1 3 Keeper of Maps"});
    // The document's `next_number` is 3, so numbering goes on from there and does not reuse a1 or
    // a2.
    EXPECT_EQ(services.addAttendees(1), QStringList{"a3"});
}

TEST_F(LocalServicesTest, AnAppointmentReachesItsInviteesAndNobodyElse) {
    const QString host = services.accessToken(), guest = services.accessToken(sample::kPatron);
    const QString items = "/client/v3/user/events/northlight/schedule_items";
    // Posts as the host and returns the stored row from inside the wrapper of the same name, so
    // the test can use the stamp that the server gave it.
    const auto post = [&](const QString &path, const QString &wrapper, const Value::Object &row) {
        return services.send("POST", path, Value::Object{{"access_token", host}, {wrapper, row}}).json[wrapper];
    };
    const Value item = post(items, "schedule_item", {{"oid", "coffee"}, {"activity_name", "Coffee"}});
    EXPECT_THAT(aggregate(guest)["schedule_items"].toArray(), testing::IsEmpty());

    post(items + "/coffee/schedule_item_invitees", "schedule_item_invitee", {{"oid", "i"}, {"ident", sample::kPatron}});
    // The stamp dates from before the invitation. Asking from it must bring the appointment itself
    // along with the invitation, or the guest would have an invitation to something unknown.
    const Value seen = aggregate(guest, "&since=" + urlDate(item["updated_at"]));
    ASSERT_EQ(seen["schedule_items"].toArray().size(), 1);
    EXPECT_EQ(seen["schedule_items"].toArray()[0]["schedule_item"]["is_editable"], Value(false));
    EXPECT_EQ(seen["schedule_item_invitees"].toArray().size(), 1);

    // The guest can see the appointment but not delete it, and is told 404 rather than 403.
    EXPECT_EQ(services.send("DELETE", items + "/coffee?access_token=" + guest).status, 404);
    EXPECT_EQ(services.send("DELETE", items + "/coffee?access_token=" + host).status, 200);
    EXPECT_EQ(aggregate(guest)["deleted_items"].toArray().size(), 1);
    // The deletion is reported to those who had the appointment. Somebody never invited must not
    // learn that it existed.
    EXPECT_THAT(aggregate(services.accessToken(sample::kNewcomer))["deleted_items"].toArray(), testing::IsEmpty());
}

TEST_F(LocalServicesTest, FaultsHitJustTheRequestsPicked) {
    const auto status = [&] { return services.send("GET", "/client/v3/events").status; };
    // `nth` counts the requests that match: the second gets the 503, the third is cut off and
    // shows as 0, and the fourth is normal again. The rule for POST leaves these GETs alone.
    services.fail({.path = "/events", .nth = 2}, 503);
    services.cutOff({.path = "/events", .nth = 3});
    services.fail({.method = "POST"});
    EXPECT_THAT((QList{status(), status(), status(), status()}), ElementsAre(200, 503, 0, 200));

    // The first round stalls without a byte count, the second after 100 bytes.
    for (const std::optional<int> afterBytes : {std::optional<int>(), std::optional(100)}) {
        services.clearRequests();
        services.stall({}, afterBytes);
        std::future<int> held = std::async(std::launch::async, status);
        // The held request must have arrived before the next is sent, or the stall could catch
        // that one and block the test.
        EXPECT_TRUE(waitUntil([&] { return !services.requests().isEmpty(); }));
        EXPECT_EQ(status(), 200);
        // A wait of zero only asks whether the result is there. It must not be, even though a
        // later request has already been answered.
        EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        services.release();
        EXPECT_EQ(held.get(), 200);
    }
}

TEST_F(LocalServicesTest, AnAnswerOfAStatusWithoutBodySendsNone) {
    for (const int status : {204, 304}) {
        services.answer({.path = "/events"}, R"({"late": "bytes"})", status);
        // A plain socket shows each byte that arrives, where an HTTP client could quietly drop a
        // body after a 204 or 304. "Connection: close" makes the server hang up, which ends the
        // loop below.
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", quint16(QUrl(services.origin()).port()));
        ASSERT_TRUE(socket.waitForConnected(30'000));
        socket.write("GET /client/v3/events HTTP/1.1\r\nHost: services\r\nConnection: close\r\n\r\n");
        QByteArray reply;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30'000))
            reply += socket.readAll();
        // Bytes that came in together with the close are still in the buffer when the loop ends.
        reply += socket.readAll();
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 " + QByteArray::number(status))) << reply.toStdString();
        // The blank line that ends the head must be the last thing sent.
        EXPECT_TRUE(reply.endsWith("\r\n\r\n")) << reply.toStdString();
    }
}

TEST_F(LocalServicesTest, ThePhotoHuntPageMarksTheChallengesThatTheSignedInAttendeeHasSent) {
    // Sends a photo in the three steps of a client: reserve a place, upload the file to the
    // storage under the key received, then report it finished. Leaving out the last step gives a
    // submission that was uploaded but never completed.
    const auto send = [&](const QString &ident, const QString &code, bool finish) {
        const QString token = u"access_token="_s + services.accessToken(ident);
        const QString reserve = "/submissions/reserve?game_short_name=northlight-hunt&challenge_code=" + code;
        const Value forms = services.send("POST", reserve + "&" + token).json;
        QImage photo(8, 8, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QBuffer jpeg;
        photo.save(&jpeg, "JPEG");
        const std::string key = forms["_upload_form"]["params"]["key"].toText().toStdString();
        httplib::Client storage("127.0.0.1", QUrl(services.origin()).port());
        const httplib::MultipartFormDataItems parts = {{"key", key, "", ""},
                                                       {"file", jpeg.data().toStdString(), key, "image/jpeg"}};
        ASSERT_EQ(storage.Post("/storage/challenge-uploads", parts)->status, 201);
        if (finish)
            ASSERT_EQ(services
                          .send("PUT", forms["_finish_form"]["target"].toText() + "?" + token +
                                           "&image_key=" + QString::fromStdString(key))
                          .status,
                      200);
    };
    const auto states = [&](const QString &ident) {
        const QString page = QString::fromUtf8(
            services.send("GET", "/photo-hunt?app_view=true&access_token=" + services.accessToken(ident)).body);
        QStringList found;
        // The dot does not match a line break, so each match stays within one line and pairs a
        // challenge with its own state.
        static const QRegularExpression row(uR"re(<li id="([^"]+)">.*<span class="state">([^<]*)</span>)re"_s);
        for (const QRegularExpressionMatch &match : row.globalMatch(page))
            found.append(match.captured(1) + ':' + match.captured(2));
        return found;
    };
    send(sample::kAttendee, "coffee-art", true);
    send(sample::kAttendee, "sunset", false);
    send(sample::kPatron, "keynote-selfie", true);
    // "sunset" was uploaded but not finished, so it stays unmarked. The challenges keep one order
    // for both attendees, and neither sees what the other has sent.
    EXPECT_THAT(states(sample::kAttendee), ElementsAre("keynote-selfie:", "coffee-art:Sent", "new-friend:", "sunset:"));
    EXPECT_THAT(states(sample::kPatron), ElementsAre("keynote-selfie:Sent", "coffee-art:", "new-friend:", "sunset:"));
}

} // namespace
} // namespace qh::test
