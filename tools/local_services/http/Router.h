#pragma once

#include "storage/Json.h"

#include <functional>
#include <map>
#include <vector>

namespace qh::services {

using TextMap = std::map<std::string, std::string>;

/// A file of a multipart form.
struct FormFile {
    std::string fileName;
    std::string contentType;
    std::string content;
};

struct Request {
    std::string method;
    std::string path;
    Json query = Json::object(); ///< Also holds the fields of a form.
    Json body = Json::object();
    TextMap headers;                       ///< By lower-case name.
    TextMap captures;                      ///< What the route's {names} stood for.
    std::map<std::string, FormFile> files; ///< By the name of the form's part.

    const std::string &operator[](const std::string &capture) const { return captures.at(capture); }
    /// A text of the query or the JSON body; empty when neither has it.
    std::string parameter(const std::string &name) const;
    /// As `parameter`, but refuses the request when it is empty.
    std::string required(const std::string &name) const;
    std::string header(const std::string &name) const;
};

struct Reply {
    int status = 200;
    std::string type;
    std::string body;
    TextMap headers;
    /// In place of the body, for one that takes long to make: asked for its next piece, while the services are held
    /// for it alone, until it answers false. The reply goes out as it is made, as a large server's does.
    std::function<bool(std::string &piece)> pieces;
    /// In place of the whole reply, for one made from nothing that the state holds: made once the services are let
    /// go, so that a burst of such replies holds up no other request.
    std::function<Reply()> made;

    static Reply json(const Json &value = Json::object(), int status = 200);
    static Reply html(std::string page);
    /// A file with its ETag, or the range of it that the request asks for.
    static Reply file(const Request &request, const std::string &bytes);
};

/// Thrown by a handler to answer with an error status.
struct Refusal {
    int status;
    std::string reason;
};

class Router {
public:
    using Handler = std::function<Reply(const Request &)>;

    /// A segment of the pattern is literal, or a {name} that a literal ending may follow. The first match wins.
    void add(std::string method, const std::string &pattern, Handler handler);

    template <class Service>
    void add(std::string method, const std::string &pattern, Service *service,
             Reply (Service::*handler)(const Request &)) {
        add(std::move(method), pattern, std::bind_front(handler, service));
    }

    Reply answer(Request request) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Handler handler;
    };
    std::vector<Route> m_routes;
};

} // namespace qh::services
