#pragma once

#include "http/Router.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace qh::services {

/// What a test has arranged for some of the coming requests.
struct Fault {
    enum class Action {
        Answer,  ///< Gives `status` and `body`; the service never sees the request.
        Stall,   ///< The service acts, but its reply is held, whole or after `bytes`, until released. With `trickle`,
                 ///< a held body goes on by a byte a second meanwhile, so that the client never sees it idle.
        CutOff,  ///< The service acts, but the connection closes after `bytes`, or half of the body.
        Redate,  ///< The service acts, but its reply carries `date` as its "Date", as a server with a wrong clock's
                 ///< would.
        Replace, ///< The service acts, but its reply is `status` and `body`.
    };

    Action action;
    std::string method; ///< Empty for any.
    std::string path;   ///< Any part of the path; empty for any.
    int nth;            ///< Counts down to the first matching request that is hit.
    int times;          ///< How many are hit from there on; negative for all.
    int status;
    std::string body;
    std::string type = "application/json"; ///< Of `body`.
    std::optional<size_t> bytes;
    bool trickle = false;
    std::string date; ///< An HTTP date that the reply carries in place of its own; empty for its own.
};

/// The request log and the faults, with their control routes. Used from every connection's thread.
class Traffic {
public:
    explicit Traffic(Router &router);

    /// Counts the request against every fault, and gives the first that hits it.
    std::optional<Fault> faultFor(const Request &request);
    void log(const Request &request, int status);

    /// Gives a function that blocks until the next release, counted from this call, or for at most the time given.
    /// It answers whether the release came.
    std::function<bool(std::optional<std::chrono::milliseconds>)> releaseWaiter();

private:
    Reply addFault(const Request &request);
    Reply clearFaults(const Request &request);
    Reply release(const Request &request);
    Reply requests(const Request &request);
    Reply clearRequests(const Request &request);

    std::mutex m_mutex;
    std::condition_variable m_released;
    int m_releaseCount = 0;
    std::vector<Fault> m_faults;
    std::deque<Json> m_log;
};

} // namespace qh::services
