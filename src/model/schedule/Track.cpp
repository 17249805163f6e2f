/*
 * Binds the track's properties to the columns of its table.
 */
#include "model/schedule/Track.h"

namespace qh {

const EntityClass &Track::entityClass() {
    using namespace mapping;
    // Built once, on the first call. The name, description and color are mapped as text, while the
    // sequence number is an optional integer and uses the plain mapping.
    static const auto description =
        describe<Track>("tracks",
                        {
                            text("name", "name", &Track::name),
                            text("trackDescription", "track_description", &Track::trackDescription),
                            text("color", "color", &Track::color),
                            plain("sequenceNumber", "sequence_number", &Track::sequenceNumber),
                        },
                        {.singularJSONName = "track"});
    return description;
}

} // namespace qh
