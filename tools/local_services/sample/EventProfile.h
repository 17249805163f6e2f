#pragma once

#include <QColor>
#include <QDate>

#include <string>
#include <vector>

namespace qh::services {

inline constexpr char kSampleEventOid[] = "northlight";
inline constexpr char kPatronGroupOid[] = "group-patrons";

/// Stands for the services' origin in stored content, since the port may differ from run to run.
inline constexpr char kOriginMark[] = "{origin}";

struct Palette {
    QColor night; ///< The darkest: skies and backdrops.
    QColor primary;
    QColor accent;
    QColor glow;
};

/// A conference runs tracks of talks around plenaries; a retreat has a small programme of its own.
enum class Format { Conference, Retreat };

/// What sets one generated event apart from the others. Every event lasts three days.
struct EventProfile {
    std::string oid;
    std::string brand;
    std::string tagline;
    std::string city;
    std::string country;
    std::string venue;
    std::string street;
    std::string timeZone;
    QDate firstDay;
    int sessionCount;
    Palette palette;
    int mark;         ///< The number of the mark that is its emblem; 0 for a star.
    std::string code; ///< The event code of a private event.
    Format format = Format::Conference;

    QDate lastDay() const { return firstDay.addDays(2); }
    std::string name() const;
    /// Such as "20 – 22 May 2030".
    std::string dateRange() const;
};

/// The sample event around `today`, then a past, a future and a private one.
std::vector<EventProfile> eventProfiles(QDate today, int sampleSessionCount);

/// The present day at the sample event's venue.
QDate todayAtSampleEvent();

} // namespace qh::services
