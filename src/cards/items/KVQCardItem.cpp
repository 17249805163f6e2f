/*
 * Copies from model records the values that a card shows, and picks the cell class that shows
 * them. The constructors read the record once, so a later change to it does not reach the copied
 * texts. When asked for a cell, an item passes itself to dequeueCardCell, which sets the delegate
 * before the item. A new kind of card therefore needs an item class and a cell whose setItem takes
 * it.
 */
#include "cards/items/KVQCardItem.h"

#include "cards/cells/KVQCardLocationViewCell.h"
#include "cards/cells/KVQCardOrganizationViewCell.h"
#include "cards/cells/KVQCardScheduleViewCell.h"
#include "cards/cells/KVQPageCardCell.h"
#include "cards/items/CardCellFactory.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/strings/Strings.h"
#include "model/content/Asset.h"
#include "model/content/Page.h"
#include "model/people/Organization.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/Format.h"

namespace qh {
namespace {

/// "Tue, March 3, 9:00 AM - 10:30 AM"; an end on another day has its date too.
template <class Record>
MaybeText timeRangeText(const Record &record) {
    // Without a start there is no text at all, even when an end is set.
    if (!record.startDatetime)
        return {};
    const QString start = KVQActivityDateHelper::dateTimeStringFromDate(*record.startDatetime);
    // An open end leaves the start by itself, without a dash.
    if (!record.endDatetime)
        return start;
    const QString end = record.isMultiDayActivity() ? KVQActivityDateHelper::dateTimeStringFromDate(*record.endDatetime)
                                                    : KVQActivityDateHelper::timeStringFromDate(*record.endDatetime);
    return formatText("%@ - %@", start, end);
}

// Finds the picture by table name and oid together, so one lookup serves entities of different
// tables. The result can be null, which detailCardItemWithPage tests for.
std::shared_ptr<Asset> mainImageOf(const LFEntity &entity) {
    return Asset::imageMainAssetForEntityTableName(entity.dbTableName(), entity.oid);
}

} // namespace

// Delegating to the default constructor makes the card unselectable. The entity is dereferenced at
// once, so it must not be null.
KVQCardItem::KVQCardItem(const EntityPtr &entity) : KVQCardItem() {
    headerAsset = mainImageOf(*entity);
    persistentObject = entity;
}

// The base takes the record and its picture. The session is also kept under its own type, which
// persistentObject does not give.
KVQCardScheduleItem::KVQCardScheduleItem(const std::shared_ptr<Activity> &session)
    : KVQCardItem(session), activity(session), location(session->displayableLocationName()),
      activityCode(session->activityCode) {
    title = timeRangeText(*session);
    subtitle = session->name;
}

KVQCardViewCell *KVQCardScheduleItem::cardViewCellInTableView(TableView &table,
                                                              KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<KVQCardScheduleViewCell>(table, delegate, *this);
}

// The default base constructor runs here, so no picture is looked up and headerAsset stays null.
// isOver is worked out once, so an entry that ends later needs a new item to show it. An entry
// that does not say whether it is editable counts as not editable.
KVQCardCustomScheduleItem::KVQCardCustomScheduleItem(const std::shared_ptr<ScheduleItem> &entry)
    : location(entry->location), isOver(entry->isOver()), isEditable(entry->isEditable.value_or(false)) {
    title = timeRangeText(*entry);
    subtitle = entry->name;
    persistentObject = entry;
}

KVQCardViewCell *KVQCardCustomScheduleItem::cardViewCellInTableView(TableView &table,
                                                                    KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<KVQCardCustomScheduleItemViewCell>(table, delegate, *this);
}

// No picture is looked up here either, and each coordinate may be missing.
KVQLocationCardItem::KVQLocationCardItem(const std::shared_ptr<Location> &place)
    : latitude(place->latitude), longitude(place->longitude) {
    title = place->name;
    persistentObject = place;
}

KVQCardViewCell *KVQLocationCardItem::cardViewCellInTableView(TableView &table,
                                                              KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<KVQCardLocationViewCell>(table, delegate, *this);
}

KVQOrganizationCardItem::KVQOrganizationCardItem(const std::shared_ptr<Organization> &organization)
    : KVQCardItem(organization), hasLocation(lf_hasText(organization->locationOid)) {
    title = organization->organizationName;
    subtitle = organization->displayableLocationName();
}

KVQCardViewCell *KVQOrganizationCardItem::cardViewCellInTableView(TableView &table,
                                                                  KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<KVQCardOrganizationViewCell>(table, delegate, *this);
}

// The item is filled first and judged afterwards: a picture without text still makes a card, and
// so does text without a picture.
std::shared_ptr<KVQPageCardItem> KVQPageCardItem::detailCardItemWithPage(const std::shared_ptr<Page> &page) {
    auto item = std::make_shared<KVQPageCardItem>(page->pageDescription);
    item->headerAsset = mainImageOf(*page);
    item->persistentObject = page;
    return item->headerAsset || lf_hasText(item->subtitle) ? item : nullptr;
}

KVQCardViewCell *KVQPageCardItem::cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<KVQPageCardCell>(table, delegate, *this);
}

} // namespace qh
