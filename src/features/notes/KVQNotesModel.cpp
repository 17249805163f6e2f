/*
 * Reads the user's notes from the open event's database into table rows, and writes edits and
 * deletions back. A row keeps the oid of its note and fetches the stored TesselItem again whenever
 * it needs the date or has to change something, so a note that has vanished since loading is
 * noticed at that moment. updateNote() and deleteNote() do not themselves touch the loaded rows;
 * those are rebuilt by loadData(). People are looked up in the attendee database, other entities
 * and the notes themselves in the event database.
 */
#include "features/notes/KVQNotesModel.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQEntityMetadata.h"
#include "features/notes/KVQNotesController.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "model/RecordProtocols.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/users/User.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

// Each outer join also tests the table name, so at most one kind of entity can supply a title. For
// a note on "activities" the organization, person and location names are all NULL, and COALESCE
// arrives at a.name. A note whose table is absent from md_entities is left out altogether, and one
// on a table other than these four has a NULL title.
const QString kNotesQuery =
    u"SELECT ci.oid ,ci.entity_record_oid AS entity_oid "
    ",COALESCE(o.organization_name, a.name, p.person_display_first_last_name, l.name) AS title "
    ",ci.message as note ,ci.created_at as created_at ,ci.updated_at as updated_at "
    ",e.db_table_name as entity_table_name ,e.singular_display_name as entity_type "
    "FROM tessel_items ci, md_entities e "
    "LEFT OUTER JOIN organizations o ON o.oid = ci.entity_record_oid and ci.entity_table_name = "
    ":organizations_table "
    "LEFT OUTER JOIN activities a ON a.oid = ci.entity_record_oid and ci.entity_table_name = "
    ":activities_table "
    "LEFT OUTER JOIN v_people p ON p.oid = ci.entity_record_oid and ci.entity_table_name = "
    ":people_table "
    "LEFT OUTER JOIN locations l ON l.oid = ci.entity_record_oid and ci.entity_table_name = "
    ":locations_table "
    "WHERE ci.entity_table_name = e.db_table_name AND ci.share_type = :note_type_text "
    "ORDER BY ci.updated_at DESC;"_s;

MaybeText rowText(const Value::Object &row, const char *key) {
    return row.value(QString::fromLatin1(key)).asText();
}

/// The full name of the attendee or contact that a note is about, from the attendee database.
MaybeText personName(const QString &entityType, const MaybeText &oid) {
    const auto event = Event::selectedEvent();
    if (!event || !oid)
        return std::nullopt;
    const KVQDatabaseQueue queue = currentAttendeeDatabaseQueue();
    std::shared_ptr<KVQHasPublicAttributes> person;
    // The type other than "Attendee" is taken to be a contact, so the caller must pass one of
    // these two.
    if (entityType == u"Attendee"_s)
        person = Attendee::findInDatabaseQueue(queue, oid);
    else
        person = Contact::findInDatabaseQueue(queue, oid);
    return person ? MaybeText(person->fullName()) : std::nullopt;
}

} // namespace

// The updated_at column of the row is not kept: the query sorts by it, and updatedAt() reads the
// stored item instead. For people the constructor makes a further lookup, so building the list
// costs one more query for each such note.
KVQNotesItem::KVQNotesItem(const Value::Object &row)
    : note(rowText(row, "note")), tesselItemOid(rowText(row, "oid")),
      entityTableName(rowText(row, "entity_table_name")), entityRecordOid(rowText(row, "entity_oid")),
      title(rowText(row, "title")), createdAt(KVQDateHelper::dateFromDbString(row.value(u"created_at"_s))) {
    const MaybeText entityType = rowText(row, "entity_type");
    // A missing type equals neither name, so entityType has a value wherever it is dereferenced
    // below.
    if (entityType == u"Attendee"_s || entityType == u"Contact"_s) {
        // One who is not in the attendee database keeps the name that the guide gives, if any.
        if (MaybeText name = personName(*entityType, entityRecordOid))
            title = std::move(name);
    }
}

// Without an oid the answer is null and no query is made. Callers must also expect null for a note
// that is no longer stored.
TesselItem::Ptr KVQNotesItem::associatedTesselItem() const {
    if (!tesselItemOid || tesselItemOid->isEmpty())
        return nullptr;
    return TesselItem::findInDatabaseQueue(currentEventDatabaseQueue(), tesselItemOid);
}

// Empty both when the note is gone and when it has no date. Each call is a database read, which
// matters in loops and sort comparisons.
std::optional<QDateTime> KVQNotesItem::updatedAt() const {
    const TesselItem::Ptr item = associatedTesselItem();
    return item ? item->updatedAt : std::nullopt;
}

// Looks up the entity's current name and does not use the title field that was filled when the
// list was loaded.
QString KVQNotesItem::associatedItemTitle() const {
    if (!entityTableName)
        return {};
    // Attendees and contacts are kept in the event's attendee database, everything else in its own.
    const EntityClass *modelClass = KVQEntityMetadata::modelClassForTableName(*entityTableName);
    // An unknown table has no model class and is therefore looked up in the event database.
    const bool isPerson =
        modelClass && (modelClass->inherits(Contact::entityClass()) || modelClass->inherits(Attendee::entityClass()));
    const EntityPtr entity = KVQEntityMetadata::entityWithTableName(
        *entityTableName, entityRecordOid, isPerson ? currentAttendeeDatabaseQueue() : currentEventDatabaseQueue());
    // The cast of a null pointer is null too, so an entity that was not found takes the same path
    // as one that has no displayable name.
    const auto *displayable = dynamic_cast<const KVQDisplayable *>(entity.get());
    return displayable ? displayable->displayableName().value_or(QString()) : QString();
}

// Only a table known to hold contacts rules out a link; a missing or unknown table name answers
// true.
bool KVQNotesItem::shouldDisplayURL() const {
    const EntityClass *modelClass =
        entityTableName ? KVQEntityMetadata::modelClassForTableName(*entityTableName) : nullptr;
    return !modelClass || !modelClass->inherits(Contact::entityClass());
}

// The rows are compiled first, then the controller's empty view is brought in line with them, and
// didFinishLoad() closes what didStartLoad() opened. Without a controller the list still loads and
// only the empty view is skipped.
void KVQNotesModel::loadData() {
    didStartLoad();
    const Rows rows =
        KVQDatabaseQueryHelper::resultsForEventQuery(kNotesQuery, {{"organizations_table", "organizations"},
                                                                   {"activities_table", "activities"},
                                                                   {"people_table", "people"},
                                                                   {"locations_table", "locations"},
                                                                   {"note_type_text", kTesselItemShareTypeNote}});
    KVQTableItems items;
    for (const Value::Object &row : rows)
        items.append(std::make_shared<KVQNotesItem>(row));
    compileListWithItems(items);
    if (m_notesController) {
        namespace Pairs = LFLocalizationAndAccessibilityManager;
        const Image image = lf_bundleImageNamed(u"empty-set-views/icon_notes.png"_s);
        // There are three outcomes: with notes the empty view goes away, a signed-in user without
        // notes gets an explanation, and a user who is not signed in gets a button that starts the
        // login.
        if (!items.isEmpty())
            m_notesController->removeEmptySetView();
        else if (KVQIsAuthenticatedUser())
            m_notesController->showEmptySetViewWithTitle(Pairs::MyNotesEmptySetTitle(), Pairs::MyNotesEmptySetMessage(),
                                                         image);
        else
            m_notesController->showEmptySetViewWithTitle({}, Pairs::MyNotesLogInTitle(), image,
                                                         Pairs::MyNotesLogInButtonTitle(),
                                                         [] { KVQUserHttpClient::authenticateToLanternField(); });
    }
    didFinishLoad();
}

// Works on a freshly read record and changes just its text and its updatedBy mark, so the other
// stored fields are written back as they were read.
bool KVQNotesModel::updateNote(const KVQNotesItem &item) {
    const TesselItem::Ptr stored = item.associatedTesselItem();
    if (!stored)
        return false;
    stored->message = item.note;
    stored->updatedBy = kUpdatedByClient;
    MaybeError error;
    if (!stored->saveInDatabaseQueue(currentEventDatabaseQueue(), &error)) {
        // The oid can be dereferenced here because associatedTesselItem() returns null without
        // one, and that case has already left the method.
        logError("The note %@ was not saved: %@", *item.tesselItemOid, error ? error->description() : QString());
        return false;
    }
    return true;
}

bool KVQNotesModel::deleteNote(const KVQNotesItem &item) {
    const TesselItem::Ptr stored = item.associatedTesselItem();
    if (!stored)
        return false;
    bool deleted = false;
    // The tombstone and the deletion commit together, so that the server never deletes a note the device keeps. The
    // up-sync that the tombstone asks for waits for this queue, so it reads the committed state.
    const bool committed = currentEventDatabaseQueue().inTransaction([&](KVQDatabase &db, bool &rollback) {
        stored->createDeletedItemForUpSyncInDatabase(db);
        // A note without lastSync needs no tombstone, so the query is skipped. For one that has
        // been synced, the row just written is looked for: a count of 0 means that it was not
        // stored, and the deletion must then not go ahead.
        const bool hasTombstone =
            !stored->lastSync ||
            db.valueForQuery(u"SELECT count(*) FROM deleted_items WHERE entity_record_oid = :oid"_s,
                             {{"oid", stored->oid}})
                    .toInteger() > 0;
        // The deletion is attempted only once the tombstone is settled. If either fails, the
        // rollback undoes both.
        deleted = hasTombstone && stored->deleteInDatabase(db);
        rollback = !deleted;
    });
    // Both flags are needed: the callback may have deleted the note and the commit may still fail.
    if (!committed || !deleted) {
        logError("The note %@ was not deleted", *item.tesselItemOid);
        return false;
    }
    return true;
}

// Keeps the order of the sections and their rows, and passes over rows that are not notes.
QList<KVQNotesItemPtr> KVQNotesModel::allNotes() const {
    QList<KVQNotesItemPtr> notes;
    for (const Section &section : sections()) {
        for (const KVQTableItemPtr &row : section.rows) {
            if (auto note = std::dynamic_pointer_cast<KVQNotesItem>(row))
                notes.append(std::move(note));
        }
    }
    return notes;
}

KVQNotesItemPtr KVQNotesModel::noteWithOid(const MaybeText &oid) const {
    for (const KVQNotesItemPtr &note : allNotes()) {
        // Two empty optionals compare equal, so without the first test a search for no oid would
        // find a note that has none.
        if (oid && note->tesselItemOid == oid)
            return note;
    }
    return nullptr;
}

// The unchecked cast relies on loadData() putting nothing but KVQNotesItem objects into the list.
Cell *KVQNotesModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) {
    return m_notesController ? m_notesController->cellForNote(table, std::static_pointer_cast<KVQNotesItem>(item))
                             : nullptr;
}

} // namespace qh
