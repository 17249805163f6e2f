/*
 * Maps launch_items rows to menu entries and lists those open to the user by sequence number.
 */
#include "model/content/LaunchItem.h"

namespace qh {

const EntityClass &LaunchItem::entityClass() {
    using namespace mapping;
    // authRequired is mapped with `plain` into a Value rather than a bool, since isAuthRequired
    // must tell a number from anything else: 0 means open, 1 needs a signed-in user, and a missing
    // value needs one too.
    static const auto description =
        describe<LaunchItem>("launch_items",
                             {
                                 text("name", "name", &LaunchItem::name),
                                 text("platform", "platform", &LaunchItem::platform),
                                 text("displayName", "display_name", &LaunchItem::displayName),
                                 text("url", "url", &LaunchItem::url),
                                 text("appUrl", "app_url", &LaunchItem::appUrl),
                                 plain("sequenceNumber", "sequence_number", &LaunchItem::sequenceNumber),
                                 text("iconName", "icon_name", &LaunchItem::iconName),
                                 plain("authRequired", "auth_required", &LaunchItem::authRequired),
                             },
                             {.singularJSONName = "launch_item"});
    return description;
}

LaunchItem::List LaunchItem::allObjectsOrderedBySequenceInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return allAccessibleObjectsInDatabaseQueue(queue, {{"sequenceNumber"}});
}

} // namespace qh
