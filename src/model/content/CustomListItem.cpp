/*
 * Binds menu links to the custom_list_items table and reads one named list of them from the
 * current event's database. The static description pairs properties with columns, and the lookup
 * uses both kinds of name.
 */
#include "model/content/CustomListItem.h"

#include "database/DatabaseContexts.h"
#include "platform/Format.h"

namespace qh {

const EntityClass &CustomListItem::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<CustomListItem>("custom_list_items",
                                 {
                                     text("platform", "platform", &CustomListItem::platform),
                                     plain("listName", "list_name", &CustomListItem::listName),
                                     text("listItemName", "list_item_name", &CustomListItem::listItemName),
                                     plain("sortIndex", "sort_index", &CustomListItem::sortIndex),
                                     text("url", "url", &CustomListItem::url),
                                     text("appUrl", "app_url", &CustomListItem::appUrl),
                                 },
                                 {.singularJSONName = "custom_list_item"});
    return description;
}

CustomListItem::List CustomListItem::fetchListItemsByName(const MaybeText &listName) {
    // The condition is SQL and so uses the column, list_name, while the sort key is the property
    // name, sortIndex. A rename in the description has to be repeated here.
    return findObjectsInDatabaseQueue(currentEventDatabaseQueue(), u"list_name = :listName"_s, {{"listName", listName}},
                                      {{"sortIndex"}});
}

QString CustomListItem::description() const {
    // A missing sortIndex prints as 0, the same as a real 0.
    return LFEntity::description() +
           formatText(" - platform: %@\n\tlistName: %@\n\tlistItemName: %@\n\turl: %@\n\tappUrl: %@\n\tsortIndex: %d",
                      platform, listName, listItemName, url, appUrl, sortIndex.value_or(0));
}

} // namespace qh
