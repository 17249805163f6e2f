#pragma once

#include "kit/scrolling/Cell.h"
#include "lists/people/KVQContactsListItem.h"

namespace qh {

class ImageView;
class Label;
class TableView;

/// A row of the attendee list: the name over the job title and the organization, beside the avatar.
class KVQAttendeeListCell : public Cell {
public:
    static QString reuseIdentifier() { return u"KVQAttendeeListCellReuseIdentifier"_s; }

    KVQAttendeeListCell();

    Label *displayNameLabel() const { return m_displayNameLabel; }
    Label *jobTitleLabel() const { return m_jobTitleLabel; }
    Label *companyLabel() const { return m_companyLabel; }
    ImageView *avatarImageView() const { return m_avatarImageView; }

    /// How near a nearby attendee is: 1 to 3, closest first. Any other value shows no mark.
    unsigned attendeeRange() const { return m_attendeeRange; }
    void setAttendeeRange(unsigned range);

protected:
    void prepareForReuse() override;

private:
    ImageView *m_avatarImageView;
    Label *m_displayNameLabel;
    Label *m_jobTitleLabel;
    Label *m_companyLabel;
    ImageView *m_proximityView;
    unsigned m_attendeeRange = 0;
};

/// One attendee of the directory, as a row.
class KVQAttendeeListItem : public KVQContactsListItem {
public:
    using KVQContactsListItem::KVQContactsListItem;

    static void registerTableCellWithTableView(TableView &table);

    QString tablename() const override;
    /// Fills a dequeued cell; its avatar arrives later, and never on a cell that has moved on to another row.
    Cell *createCellForRowAtIndexPath(TableView &table) const;

    /// How near a nearby attendee is; 0 for none.
    unsigned attendeeRange = 0;
};

} // namespace qh
