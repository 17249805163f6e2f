#include "services/PhotoChallengeService.h"

#include "storage/Files.h"

#include <QImage>
#include <QUrl>

namespace qh::services {
namespace {

constexpr char kGame[] = "northlight-hunt";

struct Challenge {
    const char *code;
    const char *name;
    int points;
};

const Challenge kChallenges[] = {
    {"keynote-selfie", "A selfie with the keynote stage", 25},
    {"coffee-art", "The best latte art at the coffee bar", 15},
    {"new-friend", "You and someone you met today", 40},
    {"sunset", "The venue at sunset", 20},
};

std::string escaped(const std::string &text) {
    std::string html;
    for (const char c : text) {
        if (c == '&')
            html += "&amp;";
        else if (c == '<')
            html += "&lt;";
        else if (c == '"')
            html += "&quot;";
        else
            html += c;
    }
    return html;
}

/// Whether the attendee has sent a photo for the challenge: one that reached its last step.
bool hasSent(const Json &submissions, const Json &ident, const char *code) {
    for (const Json &submission : submissions)
        if (submission["ident"] == ident && submission["challenge_code"] == code && submission["state"] == "finished")
            return true;
    return false;
}

/// The page of challenges, each marked "Sent" where the attendee has sent a photo for it.
std::string pageHtml(const Json &submissions, const Json &ident) {
    std::string items;
    for (const Challenge &challenge : kChallenges) {
        const std::string link = std::string("kv://camera?challenge_code=") + challenge.code +
                                 "&game_short_name=" + kGame +
                                 "&challenge_name=" + QUrl::toPercentEncoding(challenge.name).toStdString() +
                                 "&challenge_points=" + std::to_string(challenge.points);
        items += "<li id=\"" + std::string(challenge.code) + "\"><a href=\"" + escaped(link) + "\">" +
                 escaped(challenge.name) + "</a><span class=\"points\">+" + std::to_string(challenge.points) +
                 "</span><span class=\"state\">" + (hasSent(submissions, ident, challenge.code) ? "Sent" : "") +
                 "</span></li>\n";
    }
    return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Photo Hunt</title>
<style>
body { font-family: Inter, sans-serif; margin: 0; background: #f4f1ea; color: #1c1c1e; }
header { background: #0b4f8a; color: white; padding: 20px 16px; }
header h1 { margin: 0 0 4px; font-size: 22px; }
header p { margin: 0; opacity: .85; font-size: 14px; }
ul { list-style: none; margin: 0; padding: 8px 0; }
li { display: flex; align-items: center; gap: 8px; background: white; margin: 8px 12px; padding: 14px;
     border-radius: 10px; box-shadow: 0 1px 2px rgba(0,0,0,.08); }
li a { flex: 1; color: #0b4f8a; text-decoration: none; font-weight: 600; }
.points { color: #b8860b; font-weight: 700; }
.state { font-size: 12px; color: #6e6e76; }
footer { padding: 12px 16px; font-size: 14px; display: flex; justify-content: space-between; }
footer a { color: #0b4f8a; }
</style></head><body>
<header><h1>Northlight Photo Hunt</h1><p>Take a photo for a challenge to earn its points.</p></header>
<ul>
)" + items +
           R"(</ul>
<footer><a id="help" href="mailto:hunt@northlight.example?subject=Photo%20Hunt">Ask for help</a>
<a id="close" href="kv://close/browser">Close the game</a></footer>
<script>
window.Client = {
  calls: [],
  browserExitNavigationPresent: function () { return true; },
  mark: function (code, text) {
    var item = document.getElementById(code);
    if (item) item.querySelector('.state').textContent = text;
  },
  submissionPending: function (code) { this.calls.push(['pending', code]); this.mark(code, 'Sending…'); },
  submissionSent: function (key, code) { this.calls.push(['sent', key, code]); this.mark(code, 'Sent'); },
  submissionFailed: function (code) { this.calls.push(['failed', code]); this.mark(code, 'Not sent'); }
};
</script></body></html>
)";
}

} // namespace

PhotoChallengeService::PhotoChallengeService(Router &router, State &state, AccountService &accounts, std::string origin)
    : m_state(state), m_accounts(accounts), m_origin(std::move(origin)) {
    router.add("GET", "/photo-hunt", this, &PhotoChallengeService::page);
    router.add("POST", "/submissions/reserve", this, &PhotoChallengeService::reserve);
    router.add("POST", "/storage/challenge-uploads", this, &PhotoChallengeService::store);
    router.add("PUT", "/submissions/{submission}", this, &PhotoChallengeService::finish);
    router.add("GET", "/control/photo-challenge/submissions", [this](const Request &) {
        return Reply::json(submissions().is_null() ? Json::array() : submissions());
    });
}

Reply PhotoChallengeService::page(const Request &request) {
    const Json &account = m_accounts.signedIn(request);
    return Reply::html(pageHtml(submissions().is_null() ? Json::array() : submissions(), account["ident"]));
}

Reply PhotoChallengeService::reserve(const Request &request) {
    const Json &account = m_accounts.signedIn(request);
    const std::string code = request.required("challenge_code");
    if (request.required("game_short_name") != kGame)
        throw Refusal{404, "No such game"};
    const std::string id = State::newIdentifier();
    const std::string key = "challenges/" + id + ".jpg";
    if (submissions().is_null())
        submissions() = Json::array();
    submissions().push_back(
        {{"id", id}, {"challenge_code", code}, {"ident", account["ident"]}, {"key", key}, {"state", "reserved"}});
    return Reply::json({{"_upload_form",
                         {{"method", "POST"},
                          {"target", m_origin + "/storage/challenge-uploads"},
                          {"params", {{"key", key}, {"acl", "private"}, {"Content-Type", "image/jpeg"}}},
                          {"file_param", "file"}}},
                        {"_finish_form",
                         {{"method", "PUT"},
                          {"target", m_origin + "/submissions/" + id},
                          {"params", {{"image_key", key}, {"challenge_code", code}}}}}});
}

Reply PhotoChallengeService::store(const Request &request) {
    const std::string key = request.required("key");
    const auto file = request.files.find("file");
    const QImage image = file == request.files.end()
                             ? QImage()
                             : QImage::fromData(QByteArray::fromStdString(file->second.content), "JPEG");
    if (image.isNull() || file->second.fileName != key)
        return {.status = 400, .type = "application/xml", .body = "<Error><Code>MalformedPOSTRequest</Code></Error>"};
    for (Json &submission : submissions()) {
        if (submission["key"] == key) {
            submission["state"] = "uploaded";
            submission["width"] = image.width();
            submission["height"] = image.height();
        }
    }
    return {.status = 201,
            .type = "application/xml",
            .body = "<PostResponse><Key>" + escaped(key) + "</Key></PostResponse>"};
}

Reply PhotoChallengeService::finish(const Request &request) {
    for (Json &submission : submissions()) {
        if (submission["id"] != request["submission"])
            continue;
        if (submission["state"] != "uploaded" && submission["state"] != "finished")
            throw Refusal{409, "The photo has not been uploaded"};
        if (request.parameter("image_key") != textIn(submission, "key"))
            throw Refusal{422, "Another image key"};
        submission["state"] = "finished";
        return Reply::json({{"submission", submission}});
    }
    throw Refusal{404, "No such submission"};
}

} // namespace qh::services
