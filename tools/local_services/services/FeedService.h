#pragma once

#include "services/AccountService.h"

namespace qh::services {

/// The event's social feed: attendees' posts, check-ins, shared sessions and photos, page by page and newest first,
/// with likes, flags and comments.
///
/// Each feed answers "Last-Modified", and 304 to an "If-Modified-Since" that is not older. "Next" links page by the
/// number of the last post given, so posts published meanwhile neither repeat nor hide a post. A user's own feed holds
/// the user's posts and those of the people the user follows; "/all" after a feed gives the whole event's.
class FeedService {
public:
    FeedService(Router &router, State &state, Events &events, AccountService &accounts);

    /// Publishes a post now: "ident", "content" and perhaps "photo" (a sample picture), "image_url" or "target".
    Json publishPost(const std::string &event, const Json &fields);

private:
    Reply page(const Request &request, const std::string &user, bool everyone);
    Reply like(const Request &request);
    Reply flag(const Request &request);
    Reply comments(const Request &request);
    Reply comment(const Request &request);
    Reply flagComment(const Request &request);
    /// Settings of the feed: "page_size".
    Reply change(const Request &request);
    /// One post from its fields, or "count" made-up shares.
    Reply publish(const Request &request);
    Reply removePost(const Request &request);

    Json &feed(const std::string &event);
    Json &post(const Request &request);
    /// The post as the user of that oid sees it; none for an empty oid.
    Json activity(const Event &event, const Json &post, const std::string &userOid);
    Json commentResource(const Event &event, const std::string &postNumber, const Json &comment,
                         const std::string &userOid);
    std::string base(const Event &event) const;
    /// The feed changed: a new Last-Modified, a second later than the last at least.
    void touch(const std::string &event);

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
