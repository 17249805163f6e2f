/*
 * Keeps iCalendar files in memory as libical component trees and writes back those that changed.
 * The constructor parses the folder into `m_calendars`, keyed by file name, and that name is the
 * identifier that `calendarWithTitle` hands out and that `eventTitles` and `addEvent` take.
 * `addEvent` alters a tree and marks it, and nothing reaches the disk before `commit`.
 * `eventTitles` sees uncommitted events as well, since it reads the same trees.
 */
#include "platform/CalendarStore.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Text.h"

#include <QDir>
#include <QUuid>

#include <libical/ical.h>

namespace qh {
namespace {

/// Where calendar programs look for a calendar's title.
constexpr auto kTitleProperty = "X-WR-CALNAME";

// Whole seconds in UTC; the 0 says that this is a time, not a date alone.
icaltimetype calendarTime(const QDateTime &instant) {
    return icaltime_from_timet_with_zone(instant.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

qint64 secondsOf(const icaltimetype &time) {
    return icaltime_as_timet_with_zone(time, time.zone);
}

QString newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

/// The title as it is, percent-encoded: libical does not give free text back unchanged from a property of this kind.
constexpr auto kExactTitleProperty = "X-QUILLHAVEN-TITLE";

// The value goes in when the property is made and the name afterwards; the calendar then owns the
// property.
void addProperty(icalcomponent *calendar, const char *name, const QByteArray &text) {
    icalproperty *property = icalproperty_new_x(text.constData());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(calendar, property);
}

QByteArray propertyOf(icalcomponent *calendar, const char *name) {
    for (auto *property = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(property), name) == 0)
            return icalproperty_get_x(property);
    }
    return {};
}

QString titleOf(icalcomponent *calendar) {
    const QByteArray exact = propertyOf(calendar, kExactTitleProperty);
    return QString::fromUtf8(exact.isEmpty() ? propertyOf(calendar, kTitleProperty)
                                             : QByteArray::fromPercentEncoding(exact));
}

} // namespace

struct CalendarStore::Calendar {
    // Takes ownership of the component. Null is allowed, as unique_ptr then calls no deleter.
    explicit Calendar(icalcomponent *component) : root(component, icalcomponent_free) {}

    std::unique_ptr<icalcomponent, void (*)(icalcomponent *)> root;
    bool hasChanges = false;
};

CalendarStore::CalendarStore() {
    const QDir directory(folder());
    for (const QString &name : directory.entryList({u"*.ics"_s}, QDir::Files)) {
        const QByteArray text = readFile(directory.filePath(name)).value_or(QByteArray());
        auto calendar = std::make_unique<Calendar>(icalparser_parse_string(text.constData()));
        // Anything that is not a VCALENDAR is freed here with its wrapper and never enters the
        // map, so `commit` does not touch its file.
        if (calendar->root && icalcomponent_isa(calendar->root.get()) == ICAL_VCALENDAR_COMPONENT)
            m_calendars[name] = std::move(calendar);
    }
}

CalendarStore::~CalendarStore() = default;

QString CalendarStore::folder() {
    return QDir(Home::documentsFolder()).filePath(u"Calendars"_s);
}

CalendarAuthorization CalendarStore::authorizationStatus() {
    const QFileInfo info(folder());
    // Only looks and makes nothing, whereas `requestAccess` makes the folder and so ends the
    // undetermined state.
    if (!info.exists())
        return CalendarAuthorization::NotDetermined;
    return info.isDir() && info.isReadable() && info.isWritable() ? CalendarAuthorization::Authorized
                                                                  : CalendarAuthorization::Denied;
}

bool CalendarStore::requestAccess() {
    return !makeFolder(folder()) && QFileInfo(folder()).isReadable() && QFileInfo(folder()).isWritable();
}

QString CalendarStore::calendarWithTitle(const QString &title) {
    // Map order is file name order, which settles which of several equal titles wins.
    for (const auto &[name, calendar] : m_calendars) {
        if (titleOf(calendar->root.get()) == title)
            return name;
    }
    icalcomponent *root = icalcomponent_new_vcalendar();
    icalcomponent_add_property(root, icalproperty_new_version("2.0"));
    icalcomponent_add_property(root, icalproperty_new_prodid("-//Quillhaven//Event guide//EN"));
    addProperty(root, kTitleProperty, title.simplified().toUtf8());
    // Percent-encoding keeps the spaces and line breaks that `simplified` folds away, so a later
    // search finds the title again: "A  B" is stored as A%20%20B.
    addProperty(root, kExactTitleProperty, title.toUtf8().toPercentEncoding());

    const QString name = newIdentifier() + u".ics"_s;
    m_calendars[name] = std::make_unique<Calendar>(root);
    // Marked at once, so that `commit` writes the calendar even without events.
    m_calendars[name]->hasChanges = true;
    return name;
}

QStringList CalendarStore::eventTitles(const QString &calendar, const QDateTime &start, const QDateTime &end) const {
    // An identifier that is not in the map makes `at` throw std::out_of_range.
    icalcomponent *root = m_calendars.at(calendar)->root.get();
    const qint64 from = start.toSecsSinceEpoch();
    const qint64 to = end.toSecsSinceEpoch();
    QStringList titles;
    for (auto *event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const qint64 eventStart = secondsOf(icalcomponent_get_dtstart(event));
        const qint64 eventEnd = secondsOf(icalcomponent_get_dtend(event));
        // Ends are exclusive: for a span from 10:00 to 11:00, an event from 9:30 to 10:00 is left
        // out. The first test catches an event of no length at 10:00, which overlaps nothing.
        if (eventStart == from || (eventStart < to && eventEnd > from))
            titles << QString::fromUtf8(icalcomponent_get_summary(event));
    }
    return titles;
}

void CalendarStore::addEvent(const QString &calendar, const CalendarEvent &event) {
    icalcomponent *component = icalcomponent_new_vevent();
    icalcomponent_set_uid(component, qUtf8Printable(newIdentifier()));
    icalcomponent_set_dtstamp(component, calendarTime(Clock::now()));
    icalcomponent_set_dtstart(component, calendarTime(event.start));
    // Without a later end the event gets no end at all, and `eventTitles` can find it by its equal
    // start.
    if (event.end > event.start)
        icalcomponent_set_dtend(component, calendarTime(event.end));
    if (!event.title.isEmpty())
        icalcomponent_set_summary(component, qUtf8Printable(event.title));
    if (!event.location.isEmpty())
        icalcomponent_set_location(component, qUtf8Printable(event.location));
    if (!event.notes.isEmpty())
        icalcomponent_set_description(component, qUtf8Printable(event.notes));

    Calendar &target = *m_calendars.at(calendar);
    icalcomponent_add_component(target.root.get(), component);
    target.hasChanges = true;
}

MaybeError CalendarStore::commit() {
    for (const auto &[name, calendar] : m_calendars) {
        if (!calendar->hasChanges)
            continue;
        // The _r form returns a buffer that the caller must free, hence the deleter.
        const std::unique_ptr<char, void (*)(void *)> text(icalcomponent_as_ical_string_r(calendar->root.get()),
                                                           icalmemory_free_buffer);
        if (auto error = writeFileAtomically(QDir(folder()).filePath(name), text.get()))
            return error;
        // Cleared only after a successful write. An error stops the loop, and the failed calendar
        // and the changed ones after it keep their marks for the next `commit`.
        calendar->hasChanges = false;
    }
    return {};
}

} // namespace qh
