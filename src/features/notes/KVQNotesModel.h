#pragma once

#include "lists/table_list/KVQTableViewModel.h"
#include "model/user_data/TesselItem.h"

#include <QDateTime>

namespace qh {

class KVQNotesController;

/// One of the user's notes, as the notes query read it.
class KVQNotesItem : public KVQTableItem {
public:
    /// From a row of the notes query; a note about an attendee or a contact takes the full name of the person in the
    /// attendee database as title, when there is one.
    explicit KVQNotesItem(const Value::Object &row);

    /// Replaced in memory by the editor before it is saved.
    MaybeText note;
    MaybeText tesselItemOid;
    MaybeText entityTableName;
    MaybeText entityRecordOid;
    MaybeText title;
    std::optional<QDateTime> createdAt;

    /// Read afresh from the event database.
    TesselItem::Ptr associatedTesselItem() const;
    std::optional<QDateTime> updatedAt() const;

    // For the e-mail.
    /// The name of the entity the note is about; empty when it has none.
    QString associatedItemTitle() const;
    /// A note about a contact has no public page to link to.
    bool shouldDisplayURL() const;
};
using KVQNotesItemPtr = std::shared_ptr<KVQNotesItem>;

/// The user's notes on the open event's sessions, people, organisations, places and attendees, newest first.
class KVQNotesModel : public KVQTableViewModel {
public:
    void loadData() override;

    void setNotesController(KVQNotesController *controller) { m_notesController = controller; }

    /// Writes the item's text into its note and marks it for upload. False when the note is gone or was not saved.
    bool updateNote(const KVQNotesItem &item);
    /// Deletes the note and, when it had reached the server, records its deletion for upload, both or neither. False
    /// when the note is gone or could not be deleted.
    bool deleteNote(const KVQNotesItem &item);

    QList<KVQNotesItemPtr> allNotes() const;
    KVQNotesItemPtr noteWithOid(const MaybeText &oid) const;

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    KVQNotesController *m_notesController = nullptr;
};

} // namespace qh
