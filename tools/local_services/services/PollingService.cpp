/*
 * Serves polls and surveys from memory: the constructor builds three definitions, keys them by id
 * and registers the routes. A client first gets a respondent id and token from respondent(), then
 * sends the token with its requests for definitions and answer sets and with its uploads. Uploads
 * go into the shared state under survey, respondent and context, and results() later tallies them
 * into an HTML page. Definitions and the workflow script belong to the service object and can be
 * changed through control routes, while respondents, answers and the post counter live in the
 * state.
 */
#include "services/PollingService.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

namespace qh::services {
namespace {

// Fixed ids, so that tests and the script can name questions and choices.
#define ID(n) "5E0F1A2B-0000-4000-8000-0000000000" #n

// The label doubles as the value. Keys in extra are merged last, so they add to the three basic
// keys or replace them.
Json choice(const char *id, const char *label, Json extra = Json::object()) {
    Json made = {{"id", id}, {"label", label}, {"value", label}};
    made.update(extra);
    return made;
}

// The choices arrive as a vector, so they become a JSON array even when there is just one. As in
// choice(), extra wins over the defaults, so a caller could override "status" as well as add
// "sectionId".
Json question(const char *id, const char *type, const char *label, int minimum, int maximum, std::vector<Json> choices,
              Json extra = Json::object()) {
    Json made = {{"id", id},
                 {"questionType", type},
                 {"label", label},
                 {"minResponses", minimum},
                 {"maxResponses", maximum},
                 {"choices", Json(std::move(choices))},
                 {"status", "ACTIVE"}};
    made.update(extra);
    return made;
}

// The image address is relative and matches the images route below. picture() compares the file
// name with the same literal, so renaming it only here would bring a small coloured tile instead
// of the backdrop.
Json style() {
    return {{"backgroundColor", "#F7F5F2"},
            {"backgroundImageStyle", "FILL"},
            {"backgroundImageRef", {{"url", "polling/v1/images/harbour-hall.png"}}},
            {"questionStyle", {{"fontColor", "#1E2235"}, {"bold", true}}},
            {"responseStyle", {{"fontColor", "#1E2235"}, {"borderColor", "#D0D5DD"}}},
            {"buttonStyle", {{"fontColor", "#FFFFFF"}, {"backgroundColor", "#0E7C86"}}}};
}

// Goes into a choice's "choiceStyle", not into the question itself. Both bounds carry a value and
// a label, here 0 and 10.
Json slidingScale() {
    return {{"name", "SLIDING_SCALE"},
            {"hasFixedBounds", true},
            {"lowerBound", {{"value", 0}, {"label", "Not at all"}}},
            {"upperBound", {{"value", 10}, {"label", "Very much"}}}};
}

// Shared by all three surveys, so a change here moves the period of each of them.
Json schedule() {
    return {{"start", "2020-01-01T08:00:00.000+0000"}, {"end", "2099-12-31T20:00:00.000+0000"}};
}

/// After a session: how it went. Whoever would not recommend the speaker is spared the detailed questions.
Json sessionFeedback() {
    // The branching rule works through ids: question 12 answered with choice 22 ("No") jumps to
    // question 15, so the workflow script returns 11, 12, 15, 16 and leaves out 13 and 14. Any
    // other answer gives all six in order. The script searches for the target only after the
    // current question, so a rule that points backwards or to an unknown id has no effect. Keep
    // the rule in step when ids or the order of questions change.
    return {
        {"id", 101},
        {"name", "Session feedback"},
        {"surveyType", "STANDARD"},
        {"status", "ACTIVATED"},
        {"schedule", schedule()},
        {"style", style()},
        {"tags", Json::array({{{"name", "kind"}, {"value", "session"}}})},
        {"endingMessage", "Thank you! Your feedback goes straight to the speakers."},
        {"metaData", {{"branching", {{{"questionId", ID(12)}, {"choiceId", ID(22)}, {"skipTo", ID(15)}}}}}},
        {"sections", {{{"id", ID(01)}, {"label", "The session"}}, {{"id", ID(02)}, {"label", "You"}}}},
        {"questions",
         {question(
              ID(11), "PICKLIST", "How would you rate this session overall?", 1, 1,
              {choice(ID(31), "Excellent"), choice(ID(32), "Good"), choice(ID(33), "Fair"), choice(ID(34), "Poor")},
              {{"sectionId", ID(01)}, {"imageRef", {{"url", "polling/v1/images/stage.png"}}}}),
          question(ID(12), "PICKLIST", "Would you recommend this speaker to a colleague?", 1, 1,
                   {choice(ID(21), "Yes"), choice(ID(22), "No"),
                    choice(ID(23), "It depends", {{"choiceType", "SHORT_TEXT"}, {"maxResponseLength", 60}})},
                   {{"sectionId", ID(01)}}),
          question(ID(13), "RANK_ORDER", "What did you value most? Put them in order.", 0, 4,
                   {choice(ID(41), "The content"), choice(ID(42), "The delivery"), choice(ID(43), "The slides"),
                    choice(ID(44), "The questions and answers")},
                   {{"sectionId", ID(01)}}),
          question(ID(14), "SLIDING_SCALE", "How relevant was the session to your work?", 1, 1,
                   {choice(ID(45), "Relevance", {{"choiceStyle", slidingScale()}})}, {{"sectionId", ID(01)}}),
          question(ID(15), "LONG_TEXT", "Anything else you would like the organisers to know?", 0, 1,
                   {choice(ID(46), "Your comments", {{"choiceType", "LONG_TEXT"}, {"maxResponseLength", 500}})},
                   {{"sectionId", ID(02)}}),
          question(
              ID(16), "SHORT_TEXT", "May the speaker send you the slides? Your e-mail address:", 0, 1,
              {choice(ID(47), "E-mail",
                      {{"choiceType", "SHORT_TEXT"}, {"maxResponseLength", 80}, {"validation", {{"type", "EMAIL"}}}})},
              {{"sectionId", ID(02)}})}}};
}

/// A poll in the closing plenary, whose results show on the big screen.
Json livePoll() {
    // results() reads the first entry of "questions" and counts votes by choice id, so the
    // question to be shown must stay first and its choices need distinct ids.
    return {
        {"id", 102},
        {"name", "Which track gets the extra workshop slot?"},
        {"surveyType", "POLLING"},
        {"status", "ACTIVATED"},
        {"schedule", schedule()},
        {"style", style()},
        {"metaData", {{"pollShowOption", "auto"}}},
        {"questions",
         {question(ID(51), "PICKLIST_IMAGE", "Vote for the track that should get one more workshop", 1, 1,
                   {choice(ID(61), "Design", {{"imageRef", {{"url", "polling/v1/images/design.png"}}}}),
                    choice(ID(62), "Engineering", {{"imageRef", {{"url", "polling/v1/images/engineering.png"}}}}),
                    choice(ID(63), "Leadership", {{"imageRef", {{"url", "polling/v1/images/leadership.png"}}}})})}}};
}

/// What an exhibitor asks of a visitor whose badge was scanned.
Json leadSurvey() {
    // The choice numbers are not in sequence: 84 to 89 belong to the later questions, so the
    // fourth choice of the first question has 90. A new choice needs a number that this survey
    // does not use yet. The date positions count from 0, which gives day, month, year.
    return {
        {"id", 103},
        {"name", "Stand visitor"},
        {"surveyType", "SIMPLE"},
        {"status", "ACTIVATED"},
        {"schedule", schedule()},
        {"style", style()},
        {"questions",
         {question(ID(71), "PICKLIST", "When are you planning to buy?", 1, 1,
                   {choice(ID(81), "This quarter"), choice(ID(82), "This year"), choice(ID(83), "Just looking"),
                    choice(ID(90), "Another time", {{"choiceType", "SHORT_TEXT"}, {"maxResponseLength", 60}})}),
          question(ID(72), "CONSTANT_SUM", "How would you split a budget of 100 across these?", 1, 3,
                   {choice(ID(84), "Licences", {{"choiceStyle", {{"name", "CONSTANT_SUM"}}}}),
                    choice(ID(85), "Training", {{"choiceStyle", {{"name", "CONSTANT_SUM"}}}}),
                    choice(ID(86), "Support", {{"choiceStyle", {{"name", "CONSTANT_SUM"}}}})}),
          question(ID(73), "DATE_TIME", "When would suit you for a follow-up call?", 0, 2,
                   {choice(ID(87), "Date",
                           {{"choiceType", "DATE"},
                            {"dateChoiceOptions",
                             {{"minimumDateAllowed", "2020-01-01T00:00:00.000+0000"},
                              {"maximumDateAllowed", "2099-12-31T00:00:00.000+0000"},
                              {"monthPosition", 1},
                              {"dayPosition", 0},
                              {"yearPosition", 2}}}}),
                    choice(ID(88), "Time", {{"choiceType", "TIME"}, {"timeChoiceOptions", {{"time24Hours", true}}}})}),
          question(ID(74), "SHORT_TEXT", "A phone number we can call:", 0, 1,
                   {choice(ID(89), "Phone", {{"choiceType", "SHORT_TEXT"}, {"validation", {{"type", "PHONE"}}}})})}}};
}

#undef ID

/// Linear order, with the survey's own skip rules: answering a rule's choice jumps to its target question.
const char *kWorkflow = R"(function SurveyWorkflow(survey) {
    this.survey = survey || {};
}
SurveyWorkflow.prototype.getQuestionPathIds = function (answers) {
    var chosen = {};
    (answers || []).forEach(function (answer) {
        chosen[answer.questionId] = (answer.answerChoices || []).map(function (c) { return c.choiceId; });
    });
    var questions = this.survey.questions || [];
    var rules = (this.survey.metaData && this.survey.metaData.branching) || [];
    var path = [];
    for (var i = 0; i < questions.length;) {
        var id = questions[i].id, next = i + 1;
        path.push(id);
        rules.forEach(function (rule) {
            if (rule.questionId !== id || (chosen[id] || []).indexOf(rule.choiceId) < 0)
                return;
            for (var j = i + 1; j < questions.length; ++j)
                if (questions[j].id === rule.skipTo)
                    next = j;
        });
        i = next;
    }
    return path;
};
)";

// The quotes are part of an ETag's syntax and are included in the returned text, so it can be
// compared directly with an If-None-Match header. The hash covers the whole content, so an edited
// definition gets a new tag without any version number to maintain.
std::string etagOf(const std::string &content) {
    return '"' +
           QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Sha1)
               .toHex()
               .toStdString() +
           '"';
}

/// The hall's backdrop: pale sand into harbour blue with a few soft waves, light enough for dark text over it.
QImage backdrop() {
    // The size is fixed in pixels, and the wave positions further down are chosen for it: nine
    // rows from y = 520 to y = 1240 fit in the height of 1334.
    QImage image(750, 1334, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0xF4, 0xEB, 0xDD));
    sky.setColorAt(1, QColor(0xD3, 0xE4, 0xEE));
    painter.fillRect(image.rect(), sky);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 5));
    for (int row = 0; row < 9; ++row) {
        QPainterPath wave;
        const qreal y = 520 + row * 90;
        wave.moveTo(0, y);
        // Each step draws one full wave of 124 pixels, an upward and a downward half of 62 each.
        // The last step starts at 744 and ends at 868, beyond the width of 750, so the line
        // reaches the right edge and the rest is clipped. The control points lie 18 pixels off the
        // line, which bends the curve by 9.
        for (int x = 0; x <= image.width(); x += 124) {
            wave.quadTo(x + 31, y - 18, x + 62, y);
            wave.quadTo(x + 93, y + 18, x + 124, y);
        }
        painter.drawPath(wave);
    }
    // Painting ends before the image is returned, so no active painter still refers to it.
    painter.end();
    return image;
}

// Every name yields a picture: apart from the backdrop, colour and shape are computed from the
// name, so no image files are needed and a name keeps its look between requests.
std::string picture(const std::string &name) {
    QImage image;
    if (name == "harbour-hall.png") {
        image = backdrop();
    } else {
        // Only the hue varies; the fixed saturation and brightness keep the tiles alike and let
        // the white mark stand out.
        const QColor colour = QColor::fromHsv(int(qHash(QString::fromStdString(name)) % 360), 120, 200);
        image = QImage(240, 160, QImage::Format_RGB32);
        image.fill(colour);
        // A plain white mark on the track's colour, one shape a picture.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        const QRectF mark(90, 50, 60, 60);
        // The same hash picks the shape. As 360 is a multiple of 3, the hue already determines it:
        // a hash of 725 gives hue 5 and remainder 2, the rounded square, and 5 % 3 is 2 as well.
        // Two names with the same hue therefore also share their shape.
        switch (qHash(QString::fromStdString(name)) % 3) {
        case 0:
            painter.drawEllipse(mark);
            break;
        case 1:
            painter.drawPolygon(QPolygonF{{mark.center().x(), mark.top()}, mark.bottomRight(), mark.bottomLeft()});
            break;
        default:
            painter.drawRoundedRect(mark, 8, 8);
            break;
        }
    }
    // save() opens the buffer for writing itself. The painter of the branch above has gone out of
    // scope by now, so the drawing is complete when the image is encoded.
    QBuffer buffer;
    image.save(&buffer, "png");
    return buffer.data().toStdString();
}

} // namespace

PollingService::PollingService(Router &router, State &state) : m_state(state), m_workflow(kWorkflow) {
    // The numeric id becomes a string key, 101 turning into "101", because the {survey} part of a
    // path is looked up as text.
    for (const Json &made : {sessionFeedback(), livePoll(), leadSurvey()})
        m_surveys[std::to_string(made["id"].get<int>())] = made;
    // Only a state without polling data gets the empty structure; respondents and answers that it
    // already holds are kept. The handlers rely on these three keys.
    if (m_state["polling"].is_null())
        m_state["polling"] = {{"respondents", Json::object()}, {"answerSets", Json::object()}, {"posts", 0}};

    // The routes keep this object's address, so it must stay alive and in place for as long as the
    // router dispatches to them.
    const std::string base = "/polling/v1/";
    router.add("GET", base + "api/survey/{survey}", this, &PollingService::definition);
    router.add("GET", base + "api/survey/{survey}/answersets", this, &PollingService::answerSets);
    router.add("GET", base + "images/{name}", this, &PollingService::image);
    router.add("GET", base + "assets/survey-workflow-bundle.js", this, &PollingService::workflow);
    router.add("POST", base + "api/survey/{survey}/{context}/answerset", this, &PollingService::postAnswerSet);
    router.add("POST", base + "api/survey/{survey}/{context}/question/{question}/answer", this,
               &PollingService::postAnswer);
    // The results page behind the sign-in, with the respondent's token as a parameter.
    router.add("GET", base + "auth/login/", this, &PollingService::results);
    router.add("POST", "/client/v3/events/{event}/respondents", this, &PollingService::respondent);
    router.add("PUT", "/client/v3/events/{event}/respondents", this, &PollingService::respondent);
    // What the respondents have answered, by survey, respondent and context; and how many answers were posted.
    router.add("GET", "/control/polling/answers", [this](const Request &) { return Reply::json(m_state["polling"]); });
    // Replaces the workflow script by the body's "script".
    router.add("PUT", "/control/polling/workflow", [this](const Request &request) {
        // A body without "script" empties the workflow. The replacement lasts as long as this
        // object; a new one starts with the built-in script again.
        m_workflow = request.body.value("script", std::string());
        return Reply::json();
    });
    router.add("PUT", "/control/polling/surveys/{survey}", [this](const Request &request) {
        // Merges top-level keys only: a body with just "status" leaves the rest alone, but one
        // with "questions" replaces the whole list. An id not known so far creates a new survey
        // from the body. The definition's ETag follows by itself, since it is computed for each
        // request.
        m_surveys[request["survey"]].update(request.body);
        return Reply::json(m_surveys[request["survey"]]);
    });
}

// The reference points into m_surveys, so it should not be kept beyond the request. Several
// handlers call this just for the refusal, so that nothing is stored or listed for a survey that
// does not exist.
const Json &PollingService::survey(const std::string &id) const {
    const auto found = m_surveys.find(id);
    if (found == m_surveys.end())
        throw Refusal{404, "No such survey"};
    return *found;
}

std::string PollingService::respondentOf(const Request &request) {
    // The prefix must match exactly, capitals included: "BEARER rat-1" yields "rat-1", while
    // "Bearer rat-1" yields an empty token. An empty token matches nobody and ends in the 401
    // below.
    const std::string header = request.header("authorization");
    const std::string prefix = "BEARER ";
    const std::string token = header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
    for (const auto &[respondent, entry] : m_state["polling"]["respondents"].items()) {
        if (!token.empty() && entry["survey_token"] == token)
            return respondent;
    }
    throw Refusal{401, "Unknown respondent"};
}

Reply PollingService::definition(const Request &request) {
    // Called only for its refusal; the definition is the same for every respondent.
    respondentOf(request);
    const std::string content = survey(request["survey"]).dump();
    const std::string etag = etagOf(content);
    // An exact text comparison: the client has to send back the ETag as it received it, quotes
    // included. The 304 repeats the tag and has no body.
    if (request.header("if-none-match") == etag)
        return {304, "", "", {{"ETag", etag}}};
    Reply reply{200, "application/json", content, {{"ETag", etag}}};
    return reply;
}

Reply PollingService::answerSets(const Request &request) {
    const std::string respondent = respondentOf(request);
    survey(request["survey"]);
    Json sets = Json::array();
    // Looking up a respondent without answers leaves a null entry in the state. The is_object()
    // test skips it here, so the reply is an empty array.
    const Json &contexts = m_state["polling"]["answerSets"][request["survey"]][respondent];
    if (contexts.is_object()) {
        for (const auto &[context, set] : contexts.items()) {
            Json answers = Json::array();
            // The stored answers are an object keyed by question; the reply turns them into a
            // plain array, as each answer carries its own "questionId". Both upload handlers leave
            // "answers" and "lastModified" in every set they touch, which this loop depends on.
            for (const auto &[question, answer] : set["answers"].items())
                answers.push_back(answer);
            sets.push_back({{"context", context},
                            {"respondentId", respondent},
                            {"metaData", set.value("metaData", Json())},
                            {"lastModified", set["lastModified"]},
                            {"answers", answers}});
        }
    }
    // Answer sets have an ETag of their own, never that of the definition.
    return {200, "application/json", sets.dump(), {{"ETag", etagOf("sets" + sets.dump())}}};
}

Reply PollingService::image(const Request &request) {
    // Asks for no token, unlike the definition that refers to the image.
    return {200, "image/png", picture(request["name"])};
}

Reply PollingService::workflow(const Request &) {
    return {200, "application/javascript", m_workflow};
}

Reply PollingService::postAnswerSet(const Request &request) {
    const std::string respondent = respondentOf(request);
    survey(request["survey"]);
    // Creates the set on first use. A later post for the same context updates the metadata, if the
    // body has any, and the time.
    Json &set = m_state["polling"]["answerSets"][request["survey"]][respondent][request["context"]];
    if (request.body.contains("metaData"))
        set["metaData"] = request.body["metaData"];
    set["lastModified"] = QDateTime::currentMSecsSinceEpoch();
    // Answers already uploaded are kept, so the set and its answers may arrive in either order.
    if (!set.contains("answers"))
        set["answers"] = Json::object();
    return Reply::json({{"context", request["context"]}}, 201);
}

Reply PollingService::postAnswer(const Request &request) {
    const std::string respondent = respondentOf(request);
    survey(request["survey"]);
    // Works without an earlier postAnswerSet(), since the lookup creates the missing levels.
    Json &set = m_state["polling"]["answerSets"][request["survey"]][respondent][request["context"]];
    // An answer replaces the earlier one of its question, so a repeated upload is kept once.
    set["answers"][request["question"]] = {{"questionId", request["question"]},
                                           {"answerChoices", request.body.value("answerChoices", Json::array())}};
    set["lastModified"] = QDateTime::currentMSecsSinceEpoch();
    // Counts uploads, not answers: sending the same question twice leaves one answer but raises
    // the number by two, which makes repeated uploads visible on the control route.
    m_state["polling"]["posts"] = m_state["polling"]["posts"].get<int>() + 1;
    return Reply::json({{"questionId", request["question"]}}, 201);
}

Reply PollingService::results(const Request &request) {
    // The token comes as a parameter here, not in the Authorization header, so respondentOf()
    // cannot be used and its search is repeated.
    const std::string token = request.parameter("token");
    bool known = false;
    for (const auto &[respondent, entry] : m_state["polling"]["respondents"].items())
        known = known || (!token.empty() && entry["survey_token"] == token);
    if (!known || request.parameter("type") != "BEARER")
        throw Refusal{401, "Unknown respondent"};
    const std::string redirect = request.parameter("redirect");
    const std::string marker = "/views/survey/";
    const size_t at = redirect.find(marker);
    if (at == std::string::npos)
        throw Refusal{400, "No survey to show"};
    // Takes the text between the marker and the next slash: "/views/survey/102/results" gives
    // "102". Without a further slash the length becomes very large and substr() stops at the end
    // of the string.
    const std::string id =
        redirect.substr(at + marker.size(), redirect.find('/', at + marker.size()) - at - marker.size());
    const Json &poll = survey(id);
    const Json &question = poll["questions"][0];
    std::map<std::string, int> votes;
    int total = 0;
    // Counts choices over all respondents and contexts, so someone who answered in two contexts
    // counts twice. Sets without an answer to the first question fall back to empty values and add
    // nothing. value() returns copies, so the array being looped over does not depend on the
    // temporaries before it.
    for (const auto &[respondent, contexts] : m_state["polling"]["answerSets"][id].items()) {
        for (const auto &[context, set] : contexts.items()) {
            for (const Json &choice : set["answers"]
                                          .value(question["id"].get<std::string>(), Json::object())
                                          .value("answerChoices", Json::array())) {
                ++votes[choice.value("choiceId", std::string())];
                ++total;
            }
        }
    }
    std::string rows;
    for (const Json &choice : question["choices"]) {
        // A choice nobody picked gets 0 here, so it still has a row. Rows follow the order of the
        // definition, not the number of votes.
        const int count = votes[choice["id"].get<std::string>()];
        // Whole percentages, rounded down: votes of 2 and 1 show as 66% and 33%, so the rows need
        // not add up to 100. Without votes the share is 0, which avoids a division by zero.
        const int share = total ? count * 100 / total : 0;
        rows += "<div class=row><span>" + choice["label"].get<std::string>() + "</span><b>" + std::to_string(share) +
                "%</b><div class=bar style='width:" + std::to_string(share) + "%'></div></div>";
    }
    const std::string page =
        "<!doctype html><html><head><meta charset=utf-8><title>Results</title><style>"
        "body{font-family:Inter,sans-serif;margin:24px;color:#1E2235;background:#F7F5F2}"
        ".row{margin:18px 0}.row b{float:right}.bar{height:10px;border-radius:5px;background:#0E7C86;margin-top:6px}"
        "</style></head><body><h2>" +
        question["label"].get<std::string>() + "</h2>" + rows + "<p>" + std::to_string(total) +
        (total == 1 ? " vote" : " votes") + "</p></body></html>";
    return {200, "text/html", page};
}

Reply PollingService::respondent(const Request &request) {
    std::string id = request.parameter("respondent_id");
    Json &respondents = m_state["polling"]["respondents"];
    // A known id keeps its entry and token, so repeating the call is harmless to earlier answers.
    // An unknown id is not adopted but replaced by a new one, so the client must use the id in the
    // reply.
    if (id.empty() || !respondents.contains(id)) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        respondents[id] = {{"survey_token", "rat-" + State::newIdentifier()}, {"event", request["event"]}};
    }
    // Can be added on a later call for a known respondent; leaving it out does not erase the
    // stored value.
    if (!request.parameter("user_oid").empty())
        respondents[id]["user_oid"] = request.parameter("user_oid");
    return Reply::json({{"respondent_id", id}, {"survey_token", respondents[id]["survey_token"]}});
}

} // namespace qh::services
