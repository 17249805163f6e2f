#pragma once

#include "platform/Error.h"

#include <QDateTime>

#include <map>
#include <memory>

namespace qh {

struct CalendarEvent {
    QString title;
    /// Real instants.
    QDateTime start, end;
    QString location;
    QString notes;
};

/// What the app may do with the calendars, numbered as a phone's system numbers it.
enum class CalendarAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

/// The user's calendars: a folder of iCalendar files, one a calendar. Changes stay in memory until `commit`.
class CalendarStore {
public:
    /// Reads the folder. A file that holds no calendar is left alone.
    CalendarStore();
    ~CalendarStore();

    static QString folder();
    /// Not determined while there is no folder, authorised while it may be read and written, else denied.
    static CalendarAuthorization authorizationStatus();
    /// Whether the folder may be read and written; it is made when missing.
    static bool requestAccess();

    /// The identifier of the first calendar with exactly that title, or of a new one.
    QString calendarWithTitle(const QString &title);
    /// The titles of the calendar's events that overlap the span, or begin with it.
    QStringList eventTitles(const QString &calendar, const QDateTime &start, const QDateTime &end) const;
    void addEvent(const QString &calendar, const CalendarEvent &event);
    MaybeError commit();

private:
    struct Calendar;

    /// By file name.
    std::map<QString, std::unique_ptr<Calendar>> m_calendars;
};

} // namespace qh
