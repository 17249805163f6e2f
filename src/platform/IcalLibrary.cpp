// The functions of the calendar file library that our code calls, each opening the library on first use, so that
// starting the program does not load it. A function that is called and missing here fails the link.

#include "platform/DeferredLibrary.h"

#include "deferred/Ical.h"

#include <libical/ical.h>

namespace {

constinit qh::DeferredLibrary library(kIcalLibrary);

} // namespace

extern "C" {

void icalcomponent_add_component(icalcomponent *parent, icalcomponent *child) {
    QH_CALL_DEFERRED(library, icalcomponent_add_component, parent, child);
}

void icalcomponent_add_property(icalcomponent *component, icalproperty *property) {
    QH_CALL_DEFERRED(library, icalcomponent_add_property, component, property);
}

char *icalcomponent_as_ical_string_r(icalcomponent *component) {
    return QH_CALL_DEFERRED(library, icalcomponent_as_ical_string_r, component);
}

void icalcomponent_free(icalcomponent *component) {
    QH_CALL_DEFERRED(library, icalcomponent_free, component);
}

struct icaltimetype icalcomponent_get_dtend(icalcomponent *comp) {
    return QH_CALL_DEFERRED(library, icalcomponent_get_dtend, comp);
}

struct icaltimetype icalcomponent_get_dtstart(icalcomponent *comp) {
    return QH_CALL_DEFERRED(library, icalcomponent_get_dtstart, comp);
}

icalcomponent *icalcomponent_get_first_component(icalcomponent *component, icalcomponent_kind kind) {
    return QH_CALL_DEFERRED(library, icalcomponent_get_first_component, component, kind);
}

icalproperty *icalcomponent_get_first_property(icalcomponent *component, icalproperty_kind kind) {
    return QH_CALL_DEFERRED(library, icalcomponent_get_first_property, component, kind);
}

icalcomponent *icalcomponent_get_next_component(icalcomponent *component, icalcomponent_kind kind) {
    return QH_CALL_DEFERRED(library, icalcomponent_get_next_component, component, kind);
}

icalproperty *icalcomponent_get_next_property(icalcomponent *component, icalproperty_kind kind) {
    return QH_CALL_DEFERRED(library, icalcomponent_get_next_property, component, kind);
}

const char *icalcomponent_get_summary(icalcomponent *comp) {
    return QH_CALL_DEFERRED(library, icalcomponent_get_summary, comp);
}

icalcomponent_kind icalcomponent_isa(const icalcomponent *component) {
    return QH_CALL_DEFERRED(library, icalcomponent_isa, component);
}

icalcomponent *icalcomponent_new_vcalendar(void) {
    return QH_CALL_DEFERRED(library, icalcomponent_new_vcalendar);
}

icalcomponent *icalcomponent_new_vevent(void) {
    return QH_CALL_DEFERRED(library, icalcomponent_new_vevent);
}

void icalcomponent_set_description(icalcomponent *comp, const char *v) {
    QH_CALL_DEFERRED(library, icalcomponent_set_description, comp, v);
}

void icalcomponent_set_dtend(icalcomponent *comp, struct icaltimetype v) {
    QH_CALL_DEFERRED(library, icalcomponent_set_dtend, comp, v);
}

void icalcomponent_set_dtstamp(icalcomponent *comp, struct icaltimetype v) {
    QH_CALL_DEFERRED(library, icalcomponent_set_dtstamp, comp, v);
}

void icalcomponent_set_dtstart(icalcomponent *comp, struct icaltimetype v) {
    QH_CALL_DEFERRED(library, icalcomponent_set_dtstart, comp, v);
}

void icalcomponent_set_location(icalcomponent *comp, const char *v) {
    QH_CALL_DEFERRED(library, icalcomponent_set_location, comp, v);
}

void icalcomponent_set_summary(icalcomponent *comp, const char *v) {
    QH_CALL_DEFERRED(library, icalcomponent_set_summary, comp, v);
}

void icalcomponent_set_uid(icalcomponent *comp, const char *v) {
    QH_CALL_DEFERRED(library, icalcomponent_set_uid, comp, v);
}

void icalmemory_free_buffer(void *buf) {
    QH_CALL_DEFERRED(library, icalmemory_free_buffer, buf);
}

icalcomponent *icalparser_parse_string(const char *str) {
    return QH_CALL_DEFERRED(library, icalparser_parse_string, str);
}

const char *icalproperty_get_x(const icalproperty *prop) {
    return QH_CALL_DEFERRED(library, icalproperty_get_x, prop);
}

const char *icalproperty_get_x_name(icalproperty *prop) {
    return QH_CALL_DEFERRED(library, icalproperty_get_x_name, prop);
}

icalproperty *icalproperty_new_prodid(const char *v) {
    return QH_CALL_DEFERRED(library, icalproperty_new_prodid, v);
}

icalproperty *icalproperty_new_version(const char *v) {
    return QH_CALL_DEFERRED(library, icalproperty_new_version, v);
}

icalproperty *icalproperty_new_x(const char *v) {
    return QH_CALL_DEFERRED(library, icalproperty_new_x, v);
}

void icalproperty_set_x_name(icalproperty *prop, const char *name) {
    QH_CALL_DEFERRED(library, icalproperty_set_x_name, prop, name);
}

time_t icaltime_as_timet_with_zone(const struct icaltimetype tt, const icaltimezone *zone) {
    return QH_CALL_DEFERRED(library, icaltime_as_timet_with_zone, tt, zone);
}

struct icaltimetype icaltime_from_timet_with_zone(const time_t tm, const int is_date, const icaltimezone *zone) {
    return QH_CALL_DEFERRED(library, icaltime_from_timet_with_zone, tm, is_date, zone);
}

icaltimezone *icaltimezone_get_utc_timezone(void) {
    return QH_CALL_DEFERRED(library, icaltimezone_get_utc_timezone);
}

} // extern "C"
