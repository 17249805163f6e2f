/*
 * Keeps a log of requests and a list of faults, both managed through routes under /control. A
 * fault arrives as JSON, is counted down by matching requests and is dropped once its hits are
 * spent. A waiter remembers the release count at the moment it is made and blocks until that count
 * changes, which is how a held reply learns that it may go on. The faults, the log and the count
 * share one mutex, since requests come from many threads.
 */
#include "http/Traffic.h"

#include <QByteArray>

namespace qh::services {
namespace {

// When the log holds this many entries, the oldest goes before the next is added.
constexpr size_t kLogLimit = 20000;

Fault::Action actionNamed(const std::string &name) {
    if (name == "answer")
        return Fault::Action::Answer;
    if (name == "stall")
        return Fault::Action::Stall;
    if (name == "cut_off")
        return Fault::Action::CutOff;
    if (name == "redate")
        return Fault::Action::Redate;
    if (name == "replace")
        return Fault::Action::Replace;
    throw Refusal{422, "No such action: " + name};
}

bool matches(const Fault &fault, const Request &request) {
    return (fault.method.empty() || fault.method == request.method) &&
           request.path.find(fault.path) != std::string::npos;
}

} // namespace

Traffic::Traffic(Router &router) {
    router.add("POST", "/control/faults", this, &Traffic::addFault);
    router.add("DELETE", "/control/faults", this, &Traffic::clearFaults);
    router.add("POST", "/control/release", this, &Traffic::release);
    router.add("GET", "/control/requests", this, &Traffic::requests);
    router.add("DELETE", "/control/requests", this, &Traffic::clearRequests);
}

// A fault with `nth` 3 lets two matching requests pass and hits the third. A fault that is ready
// but comes after the one that hit keeps its counts and waits for the next match.
std::optional<Fault> Traffic::faultFor(const Request &request) {
    const std::lock_guard lock(m_mutex);
    std::optional<Fault> hit;
    for (Fault &fault : m_faults) {
        if (!matches(fault, request))
            continue;
        if (fault.nth > 1) {
            --fault.nth;
        } else if (!hit) {
            // The copy is taken before `times` drops, as the entry itself may be erased below. A
            // negative `times` moves away from 0, so such a fault stays until it is cleared.
            hit = fault;
            --fault.times;
        }
    }
    std::erase_if(m_faults, [](const Fault &fault) { return fault.times == 0; });
    return hit;
}

void Traffic::log(const Request &request, int status) {
    const std::lock_guard lock(m_mutex);
    if (m_log.size() == kLogLimit)
        m_log.pop_front();
    m_log.push_back({{"method", request.method},
                     {"path", request.path},
                     {"query", request.query},
                     {"body", request.body},
                     {"headers", request.headers},
                     {"status", status}});
}

std::function<bool(std::optional<std::chrono::milliseconds>)> Traffic::releaseWaiter() {
    const std::lock_guard lock(m_mutex);
    // The count is captured now, so a release that comes between this call and the wait is not
    // missed: the predicate is then true at once.
    return [this, count = m_releaseCount](std::optional<std::chrono::milliseconds> limit) {
        std::unique_lock lock(m_mutex);
        const auto released = [&] { return m_releaseCount != count; };
        if (!limit) {
            m_released.wait(lock, released);
            return true;
        }
        return m_released.wait_for(lock, *limit, released);
    };
}

Reply Traffic::addFault(const Request &request) {
    const Json &body = request.body;
    Fault fault{actionNamed(request.required("action")),
                textIn(body, "method"),
                textIn(body, "path"),
                body.value("nth", 1),
                body.value("times", 1),
                body.value("status", 500),
                textIn(body, "body")};
    // A body that is no text, such as an archive, comes encoded.
    if (body.contains("body_base64"))
        fault.body = QByteArray::fromBase64(QByteArray::fromStdString(textIn(body, "body_base64"))).toStdString();
    if (!textIn(body, "type").empty())
        fault.type = textIn(body, "type");
    if (body.value("bytes", Json()).is_number())
        fault.bytes = body["bytes"].get<size_t>();
    fault.trickle = body.value("trickle", false);
    fault.date = textIn(body, "date");
    // The lock is taken once the fault is complete, so a body that throws leaves the list as it
    // was.
    const std::lock_guard lock(m_mutex);
    m_faults.push_back(std::move(fault));
    return Reply::json();
}

Reply Traffic::clearFaults(const Request &request) {
    {
        // The block drops the lock before `release` takes the same mutex, which is not recursive.
        // The release then frees replies that are still held.
        const std::lock_guard lock(m_mutex);
        m_faults.clear();
    }
    return release(request);
}

Reply Traffic::release(const Request &) {
    const std::lock_guard lock(m_mutex);
    ++m_releaseCount;
    m_released.notify_all();
    return Reply::json();
}

Reply Traffic::requests(const Request &request) {
    const std::string part = request.parameter("path");
    const std::lock_guard lock(m_mutex);
    Json entries = Json::array();
    for (const Json &entry : m_log) {
        if (textIn(entry, "path").find(part) != std::string::npos)
            entries.push_back(entry);
    }
    return Reply::json(entries);
}

Reply Traffic::clearRequests(const Request &) {
    const std::lock_guard lock(m_mutex);
    m_log.clear();
    return Reply::json();
}

} // namespace qh::services
