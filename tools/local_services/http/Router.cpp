/*
 * Finds the handler for a request and turns whatever goes wrong in it into an error reply.
 * Patterns are cut into segments when they are added, and a request's path is cut the same way and
 * compared with each route in turn; what the {names} matched travels to the handler in the
 * request. The rest reads values from requests and builds JSON, HTML and file replies, with byte
 * ranges for files.
 */
#include "http/Router.h"

#include "storage/Files.h"

#include <optional>
#include <sstream>

namespace qh::services {
namespace {

// Empty segments are dropped, so "/a//b/" and "a/b" both give {a, b}, in patterns as in paths.
std::vector<std::string> segmentsOf(const std::string &path) {
    std::vector<std::string> segments;
    std::istringstream stream(path);
    for (std::string segment; std::getline(stream, segment, '/');) {
        if (!segment.empty())
            segments.push_back(segment);
    }
    return segments;
}

// Both must have the same number of segments, so a capture never reaches across a slash. For
// "{id}.json" and "42.json" the ending is ".json" and id becomes "42".
std::optional<TextMap> match(const std::vector<std::string> &pattern, const std::vector<std::string> &path) {
    if (pattern.size() != path.size())
        return {};
    TextMap captures;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!pattern[i].starts_with('{')) {
            if (pattern[i] != path[i])
                return {};
            continue;
        }
        const size_t close = pattern[i].find('}');
        const std::string ending = pattern[i].substr(close + 1);
        if (!path[i].ends_with(ending))
            return {};
        captures[pattern[i].substr(1, close - 1)] = path[i].substr(0, path[i].size() - ending.size());
    }
    return captures;
}

std::string contentTypeOf(const std::string &path) {
    static const TextMap kTypes = {
        {".png", "image/png"}, {".jpg", "image/jpeg"}, {".zip", "application/zip"}, {".html", "text/html"}};
    const auto type = kTypes.find(std::filesystem::path(path).extension());
    return type == kTypes.end() ? "application/octet-stream" : type->second;
}

Reply errorReply(int status, const std::string &reason) {
    return Reply::json({{"error", reason}}, status);
}

} // namespace

// A name in the query hides the one in the body, even when its value there is empty.
std::string Request::parameter(const std::string &name) const {
    return textIn(query.contains(name) ? query : body, name);
}

std::string Request::required(const std::string &name) const {
    std::string value = parameter(name);
    if (value.empty())
        throw Refusal{422, "Missing parameter " + name};
    return value;
}

// Names are stored in lower case, so ask for "if-range" and not "If-Range".
std::string Request::header(const std::string &name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// Invalid UTF-8 is replaced in the output; by default dump() would throw on it.
Reply Reply::json(const Json &value, int status) {
    return {status, "application/json", value.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

Reply Reply::html(std::string page) {
    return {200, "text/html; charset=utf-8", std::move(page)};
}

// The tag is made from the content, so a changed file gets a new one. A client that resumes with
// If-Range and an old tag then receives the whole file, not a piece that doesn't fit what it has.
Reply Reply::file(const Request &request, const std::string &bytes) {
    const std::string tag = '"' + digest(bytes) + '"';
    Reply reply{200, contentTypeOf(request.path), bytes, {{"ETag", tag}, {"Accept-Ranges", "bytes"}}};

    // "bytes=4-" sets only the first number and leaves the last at the size, which is cut to the
    // final byte below.
    size_t first = 0, last = bytes.size();
    const std::string condition = request.header("if-range");
    if (std::sscanf(request.header("range").c_str(), "bytes=%zu-%zu", &first, &last) < 1 ||
        (!condition.empty() && condition != tag))
        return reply;
    // An empty file ends here for every range, so the size less one below cannot wrap around. For
    // 10 bytes, "bytes=4-20" goes on and gives the six bytes 4-9/10.
    if (first >= bytes.size() || first > last)
        return {416, reply.type, {}, {{"Content-Range", "bytes */" + std::to_string(bytes.size())}}};

    last = std::min(last, bytes.size() - 1);
    reply.status = 206;
    reply.body = bytes.substr(first, last - first + 1);
    reply.headers["Content-Range"] =
        "bytes " + std::to_string(first) + '-' + std::to_string(last) + '/' + std::to_string(bytes.size());
    return reply;
}

// Order matters: "a/{id}" added before "a/new" would take the requests of both.
void Router::add(std::string method, const std::string &pattern, Handler handler) {
    m_routes.push_back({std::move(method), segmentsOf(pattern), std::move(handler)});
}

// Takes a copy of the request to write the captures into. A HEAD request runs the GET handler,
// which still sees HEAD as the method. Refusal is no std::exception and needs its own clause, and
// the two that mean a bad request, 400, must stand before the general one, which answers 500.
Reply Router::answer(Request request) const try {
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    const std::vector<std::string> path = segmentsOf(request.path);
    for (const Route &route : m_routes) {
        if (route.method != method)
            continue;
        if (std::optional<TextMap> captures = match(route.segments, path)) {
            request.captures = std::move(*captures);
            return route.handler(request);
        }
    }
    return errorReply(404, "No such resource");
} catch (const Refusal &refusal) {
    return errorReply(refusal.status, refusal.reason);
} catch (const Json::exception &error) {
    return errorReply(400, error.what());
} catch (const std::invalid_argument &error) {
    return errorReply(400, error.what());
} catch (const std::exception &error) {
    return errorReply(500, error.what());
}

} // namespace qh::services
