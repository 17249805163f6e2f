/*
 * Turns a list of notes into one HTML mail draft and hands it to the mail composer. The body is a
 * prologue and a separator followed by one block per note, with separators between the blocks. The
 * helpers take the same useHTML flag, which switches markup and escaping together, so one call
 * must not mix the two modes. The text of a note comes from the item in memory, while its date,
 * link and title are looked up in the databases as the mail is built.
 */
#include "features/notes/KVQNotesExporter.h"

#include "detail/sharing/KVQMailComposeManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "platform/Format.h"
#include "telemetry/KVQMetricsManager.h"

#include <algorithm>

namespace qh {
namespace {

using namespace QuillhavenStrings;

// The apostrophe is replaced after toHtmlEscaped(), which leaves it alone. In the reverse order
// the ampersand of the new entity would be escaped again: "it's" must become "it&#39;s", not
// "it&amp;#39;s".
QString escaped(const QString &text, bool useHTML) {
    return useHTML ? text.toHtmlEscaped().replace(u'\'', u"&#39;"_s) : text;
}

// Gives only the opening tag. The caller appends text that is already escaped and then the closing
// tag.
QString link(const QString &url) {
    return u"<a href=\"%1\">"_s.arg(escaped(url, true));
}

} // namespace

// The list is taken by value, so sorting it leaves the caller's order alone.
void KVQNotesExporter::emailNotes(QList<KVQNotesItemPtr> notes, const std::shared_ptr<Event> &event) {
    const KVQEmailNotesExporter exporter;
    auto invocation = KVQMailComposeInvocation::invocationWithRecipient({}, exporter.emailSubjectForEvent(event.get()));
    // Each comparison reads both notes from the database through updatedAt(). A note without a
    // date counts as an invalid QDateTime, which Qt orders before valid ones, so it ends up last;
    // notes with equal dates keep their order.
    std::stable_sort(notes.begin(), notes.end(), [](const KVQNotesItemPtr &a, const KVQNotesItemPtr &b) {
        return a->updatedAt().value_or(QDateTime()) > b->updatedAt().value_or(QDateTime());
    });
    invocation.message = exporter.emailBodyWithItems(notes, event.get(), true);
    invocation.html = true;
    const qint64 count = notes.size();
    KVQMailComposeManager::openComposeWithInvocation(invocation, [count](bool success) {
        if (success) {
            KVQMetricsManager::sharedInstance().logMetric(
                u"event_data_export"_s, {{"type", "notes"}, {"context", "my_notes"}, {"count", count}});
        }
    });
}

QString KVQEmailNotesExporter::emailSubjectForEvent(const Event *event) const {
    return event ? formatText(NotesMyNotesFromEventName(), event->name.value_or(QString())) : NotesEventNotesTitle();
}

QString KVQEmailNotesExporter::emailBodyPrologueForEvent(const Event *event, bool useHTML) const {
    if (!event)
        return NotesHereAreMyEventNotesTitle();
    const QString name = escaped(event->name.value_or(QString()), useHTML);
    const QString place = useHTML ? link(event->eventUrl.value_or(QString())) + name + u"</a>"_s : name;
    return formatText(NotesHereAreNotesTakenAtEventName(), place);
}

// Each formatter leaves out one half, so the date and the time come out separately and the
// localized pattern decides how they are joined.
QString KVQEmailNotesExporter::dateStringForNotesItem(const KVQNotesItem &note) const {
    const QDateTime local = KVQDateHelper::convertToLocal(note.updatedAt().value_or(QDateTime()));
    using Style = DateFormatter::Style;
    return formatText(NotesDateAtTime(), DateFormatter::fromStyles(Style::Short, Style::None).stringFromDate(local),
                      DateFormatter::fromStyles(Style::None, Style::Short).stringFromDate(local));
}

QString KVQEmailNotesExporter::emailBodyTextForNotesItem(const KVQNotesItem &note, bool useHTML) const {
    const bool linked = note.shouldDisplayURL();
    // The lookup is skipped for a note that gets no link, since only the URL needs the stored
    // item.
    const TesselItem::Ptr item = linked ? note.associatedTesselItem() : nullptr;
    const QString url = item ? item->shareUrl().value_or(QString()) : QString();
    const QString title = escaped(note.associatedItemTitle(), useHTML);
    QString block;
    if (useHTML)
        block = linked ? link(url) + title + u"</a>"_s : title;
    else
        block = linked ? title + u" [%1]"_s.arg(url) : title;
    block += useHTML ? u"<br/>\n"_s : u"\n"_s;
    block += formatText(NotesLastUpdated(), escaped(dateStringForNotesItem(note), useHTML),
                        useHTML ? u"<br/>"_s : QString());
    const QString text = note.note.value_or(QString());
    // Escaping comes before the line breaks are turned into tags, or the tags themselves would
    // show as text. "a<b", a newline and "c" give "<p>a&lt;b<br/>c</p>".
    block += useHTML ? u"<p>"_s + escaped(text, true).replace(u'\n', u"<br/>"_s) + u"</p>"_s : text;
    return block;
}

QString KVQEmailNotesExporter::emailBodyWithItems(const QList<KVQNotesItemPtr> &notes, const Event *event,
                                                  bool useHTML) const {
    const QString separator = useHTML ? u"<hr/>"_s : u"----"_s;
    QString body = emailBodyPrologueForEvent(event, useHTML) + u'\n' + separator + u'\n';
    for (qsizetype index = 0; index < notes.size(); ++index) {
        const QString block = emailBodyTextForNotesItem(*notes[index], useHTML) + u'\n';
        body += useHTML ? u"<p>"_s + block + u"</p>"_s : block;
        // With three notes a separator follows the first and the second, but not the last.
        if (index + 1 < notes.size())
            body += separator;
    }
    return body;
}

} // namespace qh
