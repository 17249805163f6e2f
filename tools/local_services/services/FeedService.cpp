/*
 * Makes up a social feed when an event's feed is first asked for, keeps it in State and serves it
 * in pages, with likes, flags and comments. Handlers get the feed through feed() and a single post
 * through post(), and activity() turns a stored post into what clients read. Posts lie oldest
 * first with rising numbers, and paging rests on that order. A page's posts are chosen at once but
 * described piece by piece while the reply goes out, so the feed is looked up again for each
 * piece. touch() moves the modification time by which page() decides whether a client's copy is
 * still good.
 */
#include "services/FeedService.h"

#include "sample/Assets.h"
#include "sample/Attendees.h"

namespace qh::services {
namespace {

constexpr int kPostCount = 300;
constexpr int kPageSize = 20;
constexpr int kCommentPageSize = 20;
// How many picks follows() makes for each user among the made-up attendees.
constexpr int kFollowedCount = 18;

// Texts are picked by a number modulo the array's size, so adding one changes the texts of feeds
// made later. A feed already stored keeps its own.
const char *const kShares[] = {
    "Packed room for this one. Standing at the back and still taking notes.",
    "Best slide of the morning: \"Ship the boring version first.\"",
    "If you missed it, the recording is worth your time. Clear, practical, no fluff.",
    "Great questions from the floor. The discussion ran twenty minutes over and nobody left.",
    "Three takeaways: measure before you optimise, write the runbook, and sleep.",
    "Loved the live demo. Brave, and it worked!",
    "Finally met the team behind the tooling we use every day. Thank you!",
    "The hallway track is where it's at. Ten new ideas before lunch.",
    "Coffee queue strategy: go during the keynote Q&A.",
    "Who else is heading to the evening reception? Meet by the main stairs at seven.",
    "Our whole team is here this year. Come find us at the workshop tables.",
    "Honest talk about what went wrong in a big migration. More of these, please.",
    "Came for the keynote, stayed for the unconference session on mentoring.",
    "The venue is gorgeous at sunset. Worth stepping outside for five minutes.",
    "Notes from the panel are up on our blog tomorrow. Thanks to everyone who chatted afterwards.",
    "First conference in three years and I'd forgotten how energising this is.",
    "Workshop tip: bring a charger. The afternoon labs are long and hands-on.",
    "Speaker was so good I rewrote half my plan for next quarter on the train back.",
    "Anyone want to share a cab to the airport on the last day? Leaving around four.",
    "Day two and I've already filled a notebook.",
};
const char *const kCheckIns[] = {"Checked in. Front row today.", "Here for this one, saving seats for the team.",
                                 "Checked in early for a good spot.", "Just arrived, room is filling up fast."};
const char *const kPhotos[] = {"View from the balcony between sessions.", "The main hall before the doors opened.",
                               "Our table at the workshop, mid-exercise.", "Evening light over the venue.",
                               "Poster session was buzzing this afternoon."};
const char *const kComments[] = {
    "Agreed, one of the highlights so far.",
    "Thanks for sharing, I couldn't get in!",
    "Do you know if the slides will be posted?",
    "Same here, great energy in the room.",
    "See you at the reception!",
    "This is exactly what I needed to hear this week.",
    "Great photo!",
    "Saving this for the team back home.",
    "Was the Q&A recorded?",
    "Count me in for the cab.",
    "That demo was something else.",
    "Totally, the hallway track is underrated.",
};

// Scatters neighbouring numbers, so that remainders of the result look random while the same
// number gives the same result each time. Unsigned arithmetic makes the overflow well defined.
// Zero stays zero.
unsigned mix(unsigned value) {
    value ^= value >> 16;
    value *= 0x45d9f3bU;
    value ^= value >> 16;
    return value;
}

std::string httpDate(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toString(u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_qs)
        .toStdString();
}

std::optional<qint64> secondsOfHttpDate(const std::string &text) {
    // The quoted GMT is matched as plain letters and sets no time zone, so the date and time are
    // read as UTC below. An empty or differently written date gives no value.
    const QDateTime date = QDateTime::fromString(QString::fromStdString(text), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_qs);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date.date(), date.time(), Qt::UTC).toSecsSinceEpoch();
}

// The moment stays the same and only its writing changes: 07:30 UTC with an offset of 3600 reads
// 08:30+01:00.
std::string isoText(const QDateTime &time, int offsetSeconds) {
    return time.toOffsetFromUtc(offsetSeconds).toString(Qt::ISODate).toStdString();
}

std::string portraitUrl(int portrait) {
    // The mark stands in for the server's address until withOrigin() replaces it, so stored posts
    // hold no address that a later run may not have.
    return std::string(kOriginMark) + "/assets/events/" + kSampleEventOid + "/ios-2x/" +
           assetName("portrait", portrait);
}

/// A made-up attendee as a post or comment names them.
Json person(int number) {
    // Attendee 7 gets the ident "a7". The picture is left out for a profile without a portrait, so
    // readers must allow for its absence.
    const Json profile = sampleAttendeeProfile(number);
    Json author = {{"ident", "a" + std::to_string(number)},
                   {"name", textIn(profile, "first_name") + ' ' + textIn(profile, "last_name")}};
    if (profile.contains("portrait"))
        author["image"] = portraitUrl(profile["portrait"].get<int>());
    return author;
}

// Nobody's choices are stored: whom a user follows is worked out from the user's oid each time.
bool follows(const std::string &userOid, const std::string &ident) {
    // Users see their own posts, as "user-a5" does those of "a5".
    if ("user-" + ident == userOid)
        return true;
    // The seed depends on the oid alone, so a user follows the same people on every page.
    // std::hash promises equal results only within one run of the program.
    const unsigned seed = mix(unsigned(std::hash<std::string>{}(userOid)));
    for (int k = 0; k < kFollowedCount; ++k) {
        // Numbers start at 1 and wrap at the attendee count. A seed of 10 gives a11, a48, a85 and
        // so on, as far as the count reaches.
        if (ident == "a" + std::to_string(1 + (seed + unsigned(k) * 37U) % unsigned(kSampleAttendeeCount)))
            return true;
    }
    return false;
}

Json sampleComments(int postNumber, int count, const QDateTime &published) {
    Json comments = Json::array();
    for (int index = 0; index < count; ++index) {
        // The factor keeps the seeds of different posts apart while a post has at most 131
        // comments: post 1 uses 131 to 261, post 2 starts at 262.
        const unsigned seed = mix(unsigned(postNumber * 131 + index));
        Json comment = person(1 + int(seed % unsigned(kSampleAttendeeCount)));
        comment["oid"] = "comment-" + std::to_string(postNumber) + '-' + std::to_string(index + 1);
        comment["body"] = kComments[seed % std::size(kComments)];
        // A minute and a half apart from two minutes after the post, or spread over the time since, never in the
        // future.
        const qint64 since = std::max<qint64>(0, published.secsTo(QDateTime::currentDateTimeUtc()));
        // For two comments on a post 600 seconds old the limits are 200 and 400, so they come
        // after 120 and 210 seconds. On a post 60 seconds old they come after 20 and 40. For a
        // post dated in the future the time since is 0, and all comments take the post's own time.
        comment["created_at"] =
            stampOf(published.addSecs(std::min<qint64>(120 + 90 * index, since * (index + 1) / (count + 1))));
        comment["flags"] = Json::array();
        comments.push_back(comment);
    }
    return comments;
}

/// Some 300 posts over the event's days until now, each with its number, author, text, perhaps a photo or a session.
Json samplePosts(const EventProfile &event, Database &content) {
    // Without such sessions the list is empty, and the branches below that pick one are skipped.
    const Json sessions = content.run("SELECT oid FROM activities WHERE oid LIKE 'talk-%' ORDER BY oid LIMIT 80");
    const QDateTime start(event.firstDay, QTime(7, 30), Qt::UTC);
    QDateTime end = std::min(QDateTime::currentDateTimeUtc(), QDateTime(event.lastDay(), QTime(20, 0), Qt::UTC));
    // Before the event, or in its first hour, the time until now is too short or negative. Two
    // days from the start are used instead, which dates posts in the future.
    if (end <= start.addSecs(3600))
        end = start.addDays(2);
    const std::vector<std::string> accounts = {"maya", "jonas", "tomas", "priya"};
    const qint64 span = start.secsTo(end);

    Json posts = Json::array();
    for (int number = 1; number <= kPostCount; ++number) {
        const unsigned seed = mix(unsigned(number) * 7919U);
        // Every 29th post comes from an account: 29 from jonas, 58 from tomas, 116 from maya. It
        // stores the ident alone, and activity() looks up the name and picture.
        Json post = number % 29 == 0 ? Json{{"ident", accounts[size_t(number / 29) % accounts.size()]}}
                                     : person(1 + int(seed % unsigned(kSampleAttendeeCount)));
        // Dividing by one more than the count keeps the last post before the end. Times rise with
        // the numbers, so the order of the array is also that of time.
        const QDateTime published = start.addSecs(span * number / (kPostCount + 1));
        post["n"] = number;
        // Most give UTC; some give the venue's offset, which sorts differently as text.
        post["published"] = isoText(published, number % 7 == 0 ? 3600 : 0);
        // Of ten values, 0 and 1 are check-ins, 2 to 4 photos, 5 a post from another network, 6 to
        // 8 plain shares and 9 a share about a session. Without sessions 0 and 1 become photos and
        // 9 a plain share.
        const unsigned kind = seed % 10;
        if (kind < 2 && !sessions.empty()) {
            // The last digit has already chosen the kind, so it is divided away. Otherwise the
            // kind would narrow the choice of texts.
            post["content"] = kCheckIns[seed / 10 % std::size(kCheckIns)];
            post["target"] = {{"id", sessions[seed / 3 % sessions.size()]["oid"]}, {"objectType", "activity"}};
        } else if (kind < 5) {
            post["content"] = kPhotos[seed / 10 % std::size(kPhotos)];
            post["photo"] = assetName("scene", 1 + int(seed / 7 % unsigned(kSceneCount)));
        } else if (kind < 6) {
            // A stored verb marks a post from outside; activity() gives such a post no comments
            // and another id prefix.
            post["verb"] = "post";
            post["network"] = seed % 2 ? "tweet" : "instagram";
            post["content"] = kShares[seed / 10 % std::size(kShares)];
            post["link"] = "https://social.example/status/" + std::to_string(100000 + number);
        } else {
            post["content"] = kShares[seed / 10 % std::size(kShares)];
            if (kind == 9 && !sessions.empty())
                post["target"] = {{"id", sessions[seed / 3 % sessions.size()]["oid"]}, {"objectType", "activity"}};
        }
        // Likes without names, 0 to 23, which activity() adds to the count of those given by
        // users.
        post["baseLikes"] = seed / 100 % 24;
        post["likes"] = Json::array();
        post["flags"] = Json::array();
        // The newest post gets 45 comments, enough for pages of 20, 20 and 5. Of the others, those
        // whose seed divides by four get up to 5.
        const int commentCount = number == kPostCount ? 45 : (seed % 4 == 0 ? int(seed / 40 % 6) : 0);
        post["comments"] = sampleComments(number, commentCount, published);
        posts.push_back(post);
    }
    return posts;
}

} // namespace

FeedService::FeedService(Router &router, State &state, Events &events, AccountService &accounts)
    : m_state(state), m_events(events), m_accounts(accounts) {
    // With no user and everyone false, the posts are those of the people that follows() picks for
    // an empty oid.
    router.add("GET", "/social/events/{event}/feed",
               [this](const Request &request) { return page(request, {}, false); });
    router.add("GET", "/social/events/{event}/feed/all",
               [this](const Request &request) { return page(request, {}, true); });
    router.add("GET", "/social/events/{event}/users/{user}/feed",
               [this](const Request &request) { return page(request, request["user"], false); });
    router.add("GET", "/social/events/{event}/users/{user}/feed/all",
               [this](const Request &request) { return page(request, request["user"], true); });
    // One handler serves both methods: POST sets the mark and DELETE takes it away.
    for (const char *method : {"POST", "DELETE"}) {
        router.add(method, "/social/events/{event}/posts/{post}/likes", this, &FeedService::like);
        router.add(method, "/social/events/{event}/posts/{post}/flag", this, &FeedService::flag);
        router.add(method, "/social/events/{event}/posts/{post}/comments/{comment}/flag", this,
                   &FeedService::flagComment);
    }
    router.add("GET", "/social/events/{event}/posts/{post}/comments", this, &FeedService::comments);
    router.add("POST", "/social/events/{event}/posts/{post}/comments", this, &FeedService::comment);
    router.add("POST", "/control/events/{event}/feed", this, &FeedService::change);
    router.add("POST", "/control/events/{event}/feed/posts", this, &FeedService::publish);
    router.add("DELETE", "/control/events/{event}/feed/posts/{post}", this, &FeedService::removePost);
}

std::string FeedService::base(const Event &event) const {
    return event.origin() + "/social/events/" + event.oid();
}

Json &FeedService::feed(const std::string &event) {
    // The event is looked up first, so an unknown oid is refused and no feed is stored for it.
    Json &feed = m_state["feeds"][m_events[event].oid()];
    if (feed.is_null()) {
        Event &owner = m_events[event];
        feed = {{"posts", samplePosts(owner.profile(), owner.content())},
                {"modified", QDateTime::currentSecsSinceEpoch()}};
    }
    return feed;
}

void FeedService::touch(const std::string &event) {
    // HTTP dates count whole seconds, so a second change within the same second must still move
    // the time on: at 100, with 100 stored, it becomes 101. Otherwise a client would be told that
    // its older page is unchanged.
    Json &modified = feed(event)["modified"];
    modified = std::max(QDateTime::currentSecsSinceEpoch(), modified.get<qint64>() + 1);
}

Json &FeedService::post(const Request &request) {
    // Numbers are compared as text, so a path that holds no number finds nothing instead of
    // failing to convert. The result refers into State, and changes to it are kept.
    for (Json &post : feed(request["event"])["posts"]) {
        if (std::to_string(post["n"].get<int>()) == request["post"] && !post.value("removed", false))
            return post;
    }
    throw Refusal{404, "No such post"};
}

// The user's oid may be empty when the reader is unknown.
Json FeedService::activity(const Event &event, const Json &post, const std::string &userOid) {
    const std::string number = std::to_string(post["n"].get<int>());
    const std::string postUrl = base(event) + "/posts/" + number;
    const Json &likes = post["likes"];
    // For an unknown reader "includesYou" is null, which differs from false, the answer for a
    // known reader who has not liked or flagged the post.
    Json object = {{"id", "photo-" + number},
                   {"objectType", textIn(post, "network").empty() ? "generic" : textIn(post, "network")},
                   {"content", post["content"]},
                   {"likes",
                    {{"totalItems", post["baseLikes"].get<int>() + int(likes.size())},
                     {"includesYou", userOid.empty() ? Json() : Json(holds(likes, userOid))},
                     {"likesUrl", postUrl + "/likes"}}},
                   {"flag",
                    {{"includesYou", userOid.empty() ? Json() : Json(holds(post["flags"], userOid))},
                     {"flagUrl", postUrl + "/flag"}}}};
    if (!textIn(post, "photo").empty())
        object["image"] = event.origin() + "/assets/events/" + kSampleEventOid + "/ios-2x/" + textIn(post, "photo");
    // Comes after the photo, so an explicit address wins when a post has both.
    if (!textIn(post, "image_url").empty())
        object["image"] = event.withOrigin(textIn(post, "image_url"));
    if (!textIn(post, "link").empty())
        object["link"] = post["link"];
    if (textIn(post, "verb").empty()) {
        // Shares take comments; posts from outside networks do not.
        object["comments"] = {{"totalItems", post["comments"].size()}, {"commentsUrl", postUrl + "/comments"}};
    }
    std::string name = textIn(post, "name"), image = textIn(post, "image");
    // A post without a name of its own comes from an account. Its name and picture are looked up
    // at each reading, so they follow the account's changes.
    if (name.empty()) {
        const Json &account = m_accounts.account(post["ident"]);
        name = textIn(account, "first_name") + ' ' + textIn(account, "last_name");
        image = m_accounts.avatarUrl(account);
    }
    Json actor = {{"displayName", name}, {"ident", post["ident"]}};
    if (!image.empty())
        actor["image"] = event.withOrigin(image);
    Json activity = {{"id", textIn(post, "verb").empty() ? "shares:" + number : "posts:" + number},
                     {"verb", textIn(post, "verb").empty() ? "share" : textIn(post, "verb")},
                     {"published", post["published"]},
                     {"actor", actor},
                     {"object", object}};
    if (post.contains("target"))
        activity["target"] = post["target"];
    return activity;
}

Reply FeedService::page(const Request &request, const std::string &user, bool everyone) {
    Event &event = m_events[request["event"]];
    // A page read from a feed that was there already changes nothing: written out anew after each read, a large feed
    // would hold the services up for as long as the writing takes, and a page under way with them.
    if (!m_state["feeds"][event.oid()].is_null())
        m_state.leftUntouched();
    // Has to come after the test above, since this call makes a missing feed, and that must be
    // written out.
    Json &stored = feed(request["event"]);
    const qint64 modified = stored["modified"].get<qint64>();
    const std::string before = request.parameter("before");
    // A missing or unreadable date gives no value, and the page is sent in full.
    if (const auto since = secondsOfHttpDate(request.header("if-modified-since")); since && *since >= modified) {
        Reply unchanged{.status = 304};
        unchanged.headers["Last-Modified"] = httpDate(modified);
        return unchanged;
    }
    // "before" is a post's number and is itself excluded: 281 gives the posts from 280 down.
    const int limit = before.empty() ? INT_MAX : std::stoi(before);
    const int pageSize = stored.value("page_size", kPageSize);

    // The page's posts, newest first, by their places and numbers; each is described as its piece goes out.
    std::vector<std::pair<size_t, int>> chosen;
    bool hasMore = false;
    const Json &posts = stored["posts"];
    // The test comes before the decrement, so place 0 is reached and the unsigned counter does not
    // wrap inside the loop. An empty feed is not entered.
    for (size_t place = posts.size(); place-- > 0;) {
        const Json &post = posts[place];
        const int number = post["n"].get<int>();
        if (number >= limit || post.value("removed", false))
            continue;
        if (!everyone && !follows(user, textIn(post, "ident")))
            continue;
        // Reached only by a post that belongs in the feed, so "next" is given only when at least
        // one more was there to show.
        if (int(chosen.size()) == pageSize) {
            hasMore = true;
            break;
        }
        chosen.emplace_back(place, number);
    }
    // Built before the chosen posts are moved into the reply. The last of them is the oldest: with
    // 300 posts, none removed and everyone shown, the first page holds 300 to 281 and the next
    // address ends in "?before=281".
    std::string tail = "]";
    if (hasMore)
        tail += ",\"next\":" +
                Json(event.origin() + request.path + "?before=" + std::to_string(chosen.back().second)).dump();
    tail += '}';

    Reply reply{.type = "application/json"};
    reply.headers["Last-Modified"] = httpDate(modified);
    // Runs after this method has returned, so it owns its oid, user and places and keeps no
    // reference to the request or the feed. It returns true while more pieces are to come.
    reply.pieces = [this, oid = request["event"], user, chosen = std::move(chosen), tail = std::move(tail),
                    next = size_t(0), written = false](std::string &piece) mutable {
        constexpr size_t kPostsInAPiece = 200;
        // The first call either moves past 0 or, with nothing chosen, also ends the reply, so the
        // opening is written once.
        if (next == 0)
            piece += "{\"items\":[";
        // Looked up again for each piece, as a post added in between may have moved the array's
        // contents in memory.
        Event &event = m_events[oid];
        const Json &posts = feed(oid)["posts"];
        // A page of 20 goes out in one piece; 450 posts take three, of 200, 200 and 50.
        for (const size_t end = std::min(chosen.size(), next + kPostsInAPiece); next < end; ++next) {
            const auto [place, number] = chosen[next];
            // The feed may have been made anew since the page was asked for.
            if (place >= posts.size() || posts[place]["n"].get<int>() != number)
                continue;
            // Posts may be skipped, so the comma depends on whether one was written and not on the
            // place in the list.
            if (std::exchange(written, true))
                piece += ',';
            // Broken UTF-8 is replaced, since an exception here would cut off a reply that is
            // already under way.
            piece += activity(event, posts[place], user).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        // Tested after the loop, so the closing text goes out with the last posts and needs no
        // piece of its own.
        if (next < chosen.size())
            return true;
        piece += tail;
        return false;
    };
    return reply;
}

Reply FeedService::like(const Request &request) {
    // The account is settled before the post is looked for, so both must be in order before
    // anything changes.
    const std::string userOid = "user-" + textIn(m_accounts.signedInToEvent(request), "ident");
    Json &post = this->post(request);
    Json &likes = post["likes"];
    // A repeated POST adds no second like and a DELETE without a like removes nothing. Either way
    // touch() makes clients fetch the feed again.
    if (request.method == "POST" && !holds(likes, userOid))
        likes.push_back(userOid);
    if (request.method == "DELETE")
        likes.erase(std::remove(likes.begin(), likes.end(), Json(userOid)), likes.end());
    touch(request["event"]);
    // The reference to the post is still good here, as touch() changes only the feed's
    // modification time.
    return Reply::json({{"likes", activity(m_events[request["event"]], post, userOid)["object"]["likes"]}});
}

Reply FeedService::flag(const Request &request) {
    const std::string userOid = "user-" + textIn(m_accounts.signedInToEvent(request), "ident");
    Json &flags = post(request)["flags"];
    if (request.method == "POST" && !holds(flags, userOid))
        flags.push_back(userOid);
    if (request.method == "DELETE")
        flags.erase(std::remove(flags.begin(), flags.end(), Json(userOid)), flags.end());
    touch(request["event"]);
    // The method alone tells the result: after POST the flag is there, after DELETE it is not.
    return Reply::json({{"flag", {{"includesYou", request.method == "POST"}}}});
}

Json FeedService::commentResource(const Event &event, const std::string &postNumber, const Json &comment,
                                  const std::string &userOid) {
    // The contact's oid is put together as ContactService describes it, "contact-" and the ident,
    // so the two must stay alike.
    Json attributes = {{"oid", comment["oid"]},
                       {"body", comment["body"]},
                       {"contact_name", comment["name"]},
                       {"contact_oid", "contact-" + textIn(comment, "ident")},
                       {"contact_ident", comment["ident"]},
                       {"created_at", comment["created_at"]},
                       {"flag_includes_you", userOid.empty() ? Json() : Json(holds(comment["flags"], userOid))}};
    if (!textIn(comment, "image").empty())
        attributes["contact_avatar"] = event.withOrigin(textIn(comment, "image"));
    return {
        {"type", "share_comments"},
        {"attributes", attributes},
        {"links", {{"flag", base(event) + "/posts/" + postNumber + "/comments/" + textIn(comment, "oid") + "/flag"}}}};
}

Reply FeedService::comments(const Request &request) {
    Event &event = m_events[request["event"]];
    std::string userOid;
    // Comments can be read without signing in; "flag_includes_you" is then null.
    if (!request.parameter("access_token").empty())
        userOid = "user-" + textIn(m_accounts.signedInToEvent(request), "ident");
    const Json &comments = post(request)["comments"];
    const std::string before = request.parameter("before");
    // Here "before" is a place in the list and not a number as in page(). Values outside the list
    // are brought to its nearest end.
    const int end = before.empty() ? int(comments.size()) : std::clamp(std::stoi(before), 0, int(comments.size()));
    // Pages run from the newest back, each oldest first: of 45 comments the first holds places 25
    // to 44, the next 5 to 24 and the last 0 to 4, which gets no "next" link.
    const int begin = std::max(0, end - kCommentPageSize);
    Json data = Json::array();
    for (int index = begin; index < end; ++index)
        data.push_back(commentResource(event, request["post"], comments[size_t(index)], userOid));
    Json body = {{"data", data}};
    if (begin > 0)
        body["links"] = {{"next", event.origin() + request.path + "?before=" + std::to_string(begin)}};
    return Reply::json(body);
}

Reply FeedService::comment(const Request &request) {
    const Json &account = m_accounts.signedInToEvent(request);
    Json &post = this->post(request);
    const std::string text = request.body["data"]["attributes"].value("body", "");
    if (text.empty())
        throw Refusal{422, "A comment needs a body"};
    // Name and picture are copied into the comment, so unlike those of an account's post they stay
    // as they were when it was written.
    Json comment = {{"oid", "comment-" + State::newIdentifier()},
                    {"ident", account["ident"]},
                    {"name", textIn(account, "first_name") + ' ' + textIn(account, "last_name")},
                    {"image", m_accounts.avatarUrl(account)},
                    {"body", text},
                    {"created_at", stampOf(QDateTime::currentDateTimeUtc())},
                    {"flags", Json::array()}};
    post["comments"].push_back(comment);
    touch(request["event"]);
    return Reply::json({{"data", commentResource(m_events[request["event"]], request["post"], comment,
                                                 "user-" + textIn(account, "ident"))}},
                       201);
}

Reply FeedService::flagComment(const Request &request) {
    const std::string userOid = "user-" + textIn(m_accounts.signedInToEvent(request), "ident");
    for (Json &comment : post(request)["comments"]) {
        if (comment["oid"] != request["comment"])
            continue;
        Json &flags = comment["flags"];
        if (request.method == "POST" && !holds(flags, userOid))
            flags.push_back(userOid);
        if (request.method == "DELETE")
            flags.erase(std::remove(flags.begin(), flags.end(), Json(userOid)), flags.end());
        // The modification time stays as it is: a feed page shows how many comments a post has but
        // not their flags.
        return Reply::json({{"flag_includes_you", request.method == "POST"}});
    }
    throw Refusal{404, "No such comment"};
}

Reply FeedService::change(const Request &request) {
    Json &stored = feed(request["event"]);
    // At least 1, because page() names the next page by the last post it has chosen. touch() then
    // makes clients with a current copy see the new size.
    if (request.body.contains("page_size"))
        stored["page_size"] = std::max(1, request.body["page_size"].get<int>());
    touch(request["event"]);
    return Reply::json();
}

Reply FeedService::publish(const Request &request) {
    const int count = request.body.value("count", 0);
    // Without a positive count the body describes one post. It is shown as to an unknown reader,
    // with "includesYou" null.
    if (count <= 0)
        return Reply::json(activity(m_events[request["event"]], publishPost(request["event"], request.body), {}));
    // So many made-up shares at once, as a crowded event's feed holds.
    Json &posts = feed(request["event"])["posts"];
    const std::string published = isoText(QDateTime::currentDateTimeUtc(), 0);
    // There is a last post to count from, as a feed starts with samples and removed posts stay in
    // the array.
    int number = posts.back()["n"].get<int>();
    for (int index = 0; index < count; ++index) {
        Json post = person(1 + index % kSampleAttendeeCount);
        post.update({{"n", ++number},
                     {"published", published},
                     {"content", kShares[size_t(index) % std::size(kShares)]},
                     {"baseLikes", index % 24},
                     {"likes", Json::array()},
                     {"flags", Json::array()},
                     {"comments", Json::array()}});
        // New posts go to the end with rising numbers, as page() needs them. They share one time,
        // so the number alone orders them.
        posts.push_back(std::move(post));
    }
    touch(request["event"]);
    return Reply::json({{"count", count}});
}

Json FeedService::publishPost(const std::string &event, const Json &fields) {
    Json &posts = feed(event)["posts"];
    // The number follows the last post's, even when that one is marked as removed, so no number is
    // used twice.
    Json post = {{"n", posts.back()["n"].get<int>() + 1},
                 {"published", isoText(QDateTime::currentDateTimeUtc(), 0)},
                 {"baseLikes", 0},
                 {"likes", Json::array()},
                 {"flags", Json::array()},
                 {"comments", Json::array()},
                 {"content", "Just posted."}};
    const std::string ident = fields.value("ident", "");
    // An ident that begins with "a" is read as an attendee's number, "a12" as 12, and none means
    // attendee 1. Any other is kept as an account's ident, whose name activity() looks up.
    if (ident.empty() || ident[0] == 'a')
        post.update(person(ident.empty() ? 1 : std::stoi(ident.substr(1))));
    else
        post["ident"] = ident;
    // Given fields win over the defaults, and others in the body are ignored. A given "published"
    // changes the date shown but not the place in the feed.
    for (const char *field : {"content", "photo", "image_url", "target", "published"}) {
        if (fields.contains(field))
            post[field] = fields[field];
    }
    posts.push_back(post);
    touch(event);
    return post;
}

Reply FeedService::removePost(const Request &request) {
    // The post is marked and not erased: places held by a page under way stay right, and the last
    // number stays known. page() and post() pass over it.
    post(request)["removed"] = true;
    touch(request["event"]);
    return Reply::json();
}

} // namespace qh::services
