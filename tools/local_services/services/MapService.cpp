#include "services/MapService.h"

#include "sample/Venue.h"
#include "storage/Files.h"

namespace qh::services {
namespace {

int numberOf(const std::string &text) {
    try {
        size_t length = 0;
        const int number = std::stoi(text, &length);
        if (length == text.size())
            return number;
    } catch (const std::exception &) {
    }
    throw Refusal{404, "No such tile"};
}

} // namespace

MapService::MapService(Router &router, State &state, Events &events) : m_state(state), m_events(events) {
    router.add("GET", "/maps/{event}/{folder}/tiles.zip", this, &MapService::tileArchive);
    router.add("GET", "/geo-tiles/{z}/{x}/{y}.png", this, &MapService::streetTile);
}

Reply MapService::tileArchive(const Request &request) {
    const Event &event = m_events[request["event"]];
    const auto &plans = floorPlans();
    const auto plan = std::ranges::find(plans, request["folder"], &FloorPlan::folder);
    if (plan == plans.end() || event.profile().format != Format::Conference)
        throw Refusal{404, "No such map"};

    const std::string key = event.oid() + '/' + plan->folder;
    auto found = m_archives.find(key);
    if (found == m_archives.end()) {
        // The levels that the app draws at a quarter, a half and the full size.
        TextMap entries;
        for (const auto &[folder, level, scale] :
             {std::tuple{"tiles25", -2, 0.25}, {"tiles50", -1, 0.5}, {"tiles100", 0, 1.0}}) {
            for (const auto &[column, row, png] : floorPlanTiles(event.profile(), *plan, scale)) {
                entries[std::string(folder) + "/z" + std::to_string(level) + 'x' + std::to_string(column) + 'y' +
                        std::to_string(row) + ".png"] = png;
            }
        }
        found = m_archives.emplace(key, zip(entries, m_state.folder())).first;
    }
    Reply reply = Reply::file(request, found->second);
    reply.type = "application/zip";
    return reply;
}

Reply MapService::streetTile(const Request &request) {
    const std::optional<std::string> tile =
        streetMapTile(numberOf(request["z"]), numberOf(request["x"]), numberOf(request["y"]));
    if (!tile)
        throw Refusal{404, "No tile there"};
    return {200, "image/png", *tile};
}

} // namespace qh::services
