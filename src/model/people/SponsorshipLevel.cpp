#include "model/people/SponsorshipLevel.h"

namespace qh {

const EntityClass &SponsorshipLevel::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<SponsorshipLevel>("sponsorship_levels",
                                   {
                                       text("name", "name", &SponsorshipLevel::name),
                                       number("position", "position", &SponsorshipLevel::position),
                                   },
                                   {.singularJSONName = kSponsorshipLevelSingularName});
    return description;
}

} // namespace qh
