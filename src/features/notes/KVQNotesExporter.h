#pragma once

#include "features/notes/KVQNotesModel.h"
#include "platform/DateFormatter.h"

namespace qh {

class Event;

/// Sends the user's notes as one e-mail.
struct KVQNotesExporter {
    /// Newest first, as an HTML draft in the user's mail program.
    static void emailNotes(QList<KVQNotesItemPtr> notes, const std::shared_ptr<Event> &event);
};

/// The subject and the body of the notes e-mail. Every text that comes from the guide or the user is escaped in HTML,
/// and every link is quoted.
class KVQEmailNotesExporter : public KVQNotesExporter {
public:
    QString emailSubjectForEvent(const Event *event) const;
    QString emailBodyWithItems(const QList<KVQNotesItemPtr> &notes, const Event *event, bool useHTML) const;
    QString emailBodyPrologueForEvent(const Event *event, bool useHTML) const;
    QString emailBodyTextForNotesItem(const KVQNotesItem &note, bool useHTML) const;
    QString dateStringForNotesItem(const KVQNotesItem &note) const;
};

} // namespace qh
