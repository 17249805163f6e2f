/*
 * Lists the generated events, with first days counted from a given date, and words their names and
 * dates. todayAtSampleEvent gives the date at the sample event's venue, in the same time zone that
 * its profile carries.
 */
#include "sample/EventProfile.h"

#include <QLocale>
#include <QTimeZone>

namespace qh::services {
namespace {

constexpr char kSampleTimeZone[] = "Europe/Copenhagen";

} // namespace

std::string EventProfile::name() const {
    return brand + ' ' + std::to_string(firstDay.year());
}

std::string EventProfile::dateRange() const {
    const QLocale english(QLocale::English);
    // The first day names its month only if the last day falls in another: 20 – 22 May 2030, but
    // 30 May – 1 June 2030. The year shown is the last day's.
    const QString first = english.toString(firstDay, firstDay.month() == lastDay().month() ? "d" : "d MMMM");
    return (first + " – " + english.toString(lastDay(), "d MMMM yyyy")).toStdString();
}

// Values follow the order of EventProfile's members. Starting yesterday puts today on the second
// of the sample event's three days; the past event ended 94 days before today. Entries that stop
// at the mark get an empty code and the Conference format.
std::vector<EventProfile> eventProfiles(QDate today, int sampleSessionCount) {
    return {
        {kSampleEventOid,
         "Northlight",
         "Three days for people who make things well",
         "Copenhagen",
         "Denmark",
         "Harbour Works",
         "Pakhuskaj 14",
         kSampleTimeZone,
         today.addDays(-1),
         sampleSessionCount,
         {0x14123a, 0x3730a3, 0x6d5ef5, 0x2dd4bf},
         0},
        {"tidewater",
         "Tidewater Forum",
         "Where product teams take the long view",
         "Halifax",
         "Canada",
         "Pier Nine",
         "90 Chandlers Wharf",
         "America/Halifax",
         today.addDays(-96),
         74,
         {0x082f49, 0x075985, 0x0284c7, 0x7dd3fc},
         5},
        {"canopy",
         "Canopy Design Days",
         "Design and technology for a living planet",
         "Melbourne",
         "Australia",
         "The Glasshouse",
         "8 Fernery Lane",
         "Australia/Melbourne",
         today.addDays(61),
         92,
         {0x052e24, 0x065f46, 0x059669, 0xbef264},
         3},
        {"ember",
         "Ember Leadership Retreat",
         "A small gathering, by invitation",
         "Kyoto",
         "Japan",
         "Maple House",
         "3-12 Momiji-cho",
         "Asia/Tokyo",
         today.addDays(24),
         56,
         {0x3b0d12, 0x9f1239, 0xe11d48, 0xfbbf24},
         7,
         "kindling",
         Format::Retreat},
    };
}

QDate todayAtSampleEvent() {
    // The venue's date can differ from the one in UTC: at 23:30 UTC in July it is already 01:30 on
    // the next day there.
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(kSampleTimeZone)).date();
}

} // namespace qh::services
