#pragma once

#include "database/LFEntity.h"
#include "lists/table_list/KVQTableItem.h"

namespace qh {

class Activity;
class Asset;
class KVQCardViewCell;
class Location;
class Organization;
class Page;
class ScheduleItem;
class TableView;
struct KVQCardViewCellDelegate;

/// What one card shows, and the record that it stands for. Items read the selected event's database as they are made.
class KVQCardItem : public KVQTableItem {
public:
    KVQCardItem() { selectable = false; }

    /// Dequeues and fills the card's cell.
    virtual KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const = 0;

    std::shared_ptr<Asset> headerAsset;
    /// Stands above the card.
    MaybeText cellHeaderTitle;
    MaybeText title;
    MaybeText subtitle;
    EntityPtr persistentObject;

protected:
    /// Takes the record and its main picture.
    explicit KVQCardItem(const EntityPtr &entity);
};
using KVQCardItemPtr = std::shared_ptr<KVQCardItem>;

/// A session. The title is its time, the subtitle its name.
class KVQCardScheduleItem : public KVQCardItem {
public:
    explicit KVQCardScheduleItem(const std::shared_ptr<Activity> &session);
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    std::shared_ptr<Activity> activity;
    MaybeText location;
    MaybeText activityCode;
};

/// An entry that the user put on the personal schedule. The title is its time, the subtitle its name.
class KVQCardCustomScheduleItem : public KVQCardItem {
public:
    explicit KVQCardCustomScheduleItem(const std::shared_ptr<ScheduleItem> &entry);
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    MaybeText location;
    bool isOver;
    bool isEditable;
};

class KVQLocationCardItem : public KVQCardItem {
public:
    explicit KVQLocationCardItem(const std::shared_ptr<Location> &place);
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    std::optional<double> latitude, longitude;
};

/// An exhibitor or a sponsor. The subtitle is where to find it.
class KVQOrganizationCardItem : public KVQCardItem {
public:
    explicit KVQOrganizationCardItem(const std::shared_ptr<Organization> &organization);
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    bool hasLocation;
};

/// A picture over a text, which is the subtitle and is HTML.
class KVQPageCardItem : public KVQCardItem {
public:
    explicit KVQPageCardItem(const MaybeText &html) { subtitle = html; }
    /// Null when the page has neither text nor picture.
    static std::shared_ptr<KVQPageCardItem> detailCardItemWithPage(const std::shared_ptr<Page> &page);
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;
};

} // namespace qh
