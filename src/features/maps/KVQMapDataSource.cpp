/*
 * Builds the SQL that finds a map's places, turns the rows into pins, and attaches to each pin the
 * lines its callout lists. A load replaces the pins and marks the callout lines as not loaded; the
 * lines are read later, either on demand or by a prefetch, and matched to pins by location oid.
 * Search runs over the attached lines, so it loads them first if needed. Background reads work on
 * copies taken when they are queued and hand their rows back to the main thread, where a
 * generation counter decides whether they still belong to the current pins.
 */
#include "features/maps/KVQMapDataSource.h"

#include "cards/controls/KVQCardViewButton.h"
#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "platform/DateFormatter.h"
#include "platform/Dispatch.h"
#include "telemetry/KVQProfiler.h"

#include <QCollator>
#include <QRegularExpression>

namespace qh {
namespace {

const QString kLoadingSection = u"loading map locations"_s;

/// Whether the signed-in user's groups may see the row of `alias` in `table`.
QString visibleTo(const QString &table, const QString &alias) {
    // A row with no entry in group_restrictions is visible to everyone; a row with entries needs
    // at least one whose group is in user_groups. The alias must be the one the surrounding query
    // gives the table: for 'locations' and l, the test is on l.oid.
    return uR"((NOT EXISTS (SELECT 1 FROM group_restrictions r WHERE r.entity_table_name = '%1'
                AND r.entity_record_oid = %2.oid)
             OR EXISTS (SELECT 1 FROM group_restrictions r JOIN user_groups g ON g.oid = r.group_oid
                WHERE r.entity_table_name = '%1' AND r.entity_record_oid = %2.oid)))"_s.arg(table, alias);
}

/// Every session, exhibitor and location with its place on its map.
QString mapLocationRows() {
    // The linked location's name wins over the record's own location_name text; a blank text
    // counts as NULL, and a record with neither is left out. The LEFT JOIN lets records without a
    // matching location through, but their map_oid is NULL, so the outer queries' test on map_oid
    // drops them.
    const QString entityPart = uR"(SELECT e.oid AS entity_record_oid, '%1' AS entity_table_name,
               COALESCE(l.name, NULLIF(TRIM(e.location_name), '')) AS location_name, e.location_oid AS location_oid,
               l.coordinates AS coordinates, l.latitude AS latitude, l.longitude AS longitude,
               l.is_persisted AS is_persisted, e.%2 AS entity_name, l.map_oid AS map_oid,
               %3 AS start_datetime, %4 AS end_datetime
        FROM %1 e LEFT JOIN locations l ON l.oid = e.location_oid
        WHERE %5 AND COALESCE(l.name, NULLIF(TRIM(e.location_name), '')) IS NOT NULL)"_s;
    // The parts are joined by position, so the columns of all three must stay in the same order;
    // the names come from the first. A location's own row carries its oid both as the record and
    // as the place, and leaves location_name NULL.
    return entityPart.arg(u"activities"_s, u"name"_s, u"e.start_datetime"_s, u"e.end_datetime"_s,
                          visibleTo(u"activities"_s, u"e"_s)) +
           u" UNION "_s +
           entityPart.arg(u"organizations"_s, u"organization_name"_s, u"NULL"_s, u"NULL"_s,
                          visibleTo(u"organizations"_s, u"e"_s)) +
           uR"( UNION SELECT l.oid, 'locations', NULL, l.oid, l.coordinates, l.latitude, l.longitude, l.is_persisted,
               l.name, l.map_oid, NULL, NULL
        FROM locations l WHERE l.name IS NOT NULL AND )"_s +
           visibleTo(u"locations"_s, u"l"_s);
}

// Any filter other than the bookmarked one reads reminders, so callers pass only these two.
// Records at a persisted location pass whether or not the user marked them.
QString userDataCondition(int filter) {
    const QString table = filter == KVQLocationsFilterBookmarked ? u"bookmarks"_s : u"reminders"_s;
    return u"(entity_record_oid IN (SELECT entity_record_oid FROM %1) OR is_persisted = 1)"_s.arg(table);
}

/// The start and end of a session, arranged as the device's locale arranges these fields.
struct TimeFormatters {
    // Must stay the first member: members are initialised in order of declaration, and both
    // formatters are built from it.
    QLocale locale = DateFormatter::currentLocale();
    DateFormatter start = DateFormatter::fromTemplate(u"EEE, MMM d, h:mm a", locale);
    DateFormatter end = DateFormatter::fromTemplate(u"h:mm a", locale);
};

// Returns an empty text when the start is missing or can't be read, even if there is an end;
// readCalloutRows then shows the place name in the time's position. With both, a US English result
// looks like "Mon, Mar 3, 9:00 AM - 10:30 AM": the day appears once, with the start.
QString timeText(const Value::Object &row) {
    // Callout lines are made off the main thread too.
    thread_local TimeFormatters formatters;
    // Each thread keeps its own formatters between calls, so each must notice a changed locale by
    // itself and rebuild both.
    if (formatters.locale != DateFormatter::currentLocale())
        formatters = TimeFormatters();
    const DateFormatter &start = formatters.start;
    const DateFormatter &end = formatters.end;
    const std::optional<QDateTime> from = KVQDateHelper::dateFromDbString(row.value(u"start_datetime"_s));
    const std::optional<QDateTime> until = KVQDateHelper::dateFromDbString(row.value(u"end_datetime"_s));
    const QString startText = from ? start.stringFromDate(*from) : QString();
    if (startText.isEmpty())
        return {};
    // A session without an end shows its start alone.
    return until ? u"%1 - %2"_s.arg(startText, end.stringFromDate(*until)) : startText;
}

} // namespace

std::shared_ptr<KVQMapCalloutViewItem> KVQMapCalloutViewItem::itemWithEntityTableName(
    const QString &tableName, const QString &entityRecordOid, const std::shared_ptr<KVQMapAnnotation> &annotation,
    const MaybeText &title, const MaybeText &subtitle, const MaybeText &extraSubtitle) {
    auto item = std::make_shared<KVQMapCalloutViewItem>();
    item->entityTableName = tableName;
    item->entityRecordOid = entityRecordOid;
    // The item holds its pin weakly, because the pin owns its items; a strong pointer here would
    // form a cycle and neither would be freed.
    item->annotation = annotation;
    item->title = title;
    item->subTitle = subtitle;
    item->extraSubtitle = extraSubtitle;
    return item;
}

QString KVQMapCalloutViewItem::description() const {
    // The address is filled in first and the three texts together in one call, so a title that
    // contains something like "%3" is not taken for a placeholder.
    return u"<KVQMapCalloutViewItem: 0x%1>Title: %2\n Subtitle: %3\nSubtitle2: %4"_s.arg(quintptr(this), 0, 16)
        .arg(title.value_or(QString()), subTitle.value_or(QString()), extraSubtitle.value_or(QString()));
}

KVQMapAnnotation::KVQMapAnnotation(QString locationOid, MaybeText locationName, int entityType)
    : locationOid(std::move(locationOid)), locationName(std::move(locationName)), entityType(entityType) {}

// Null until callout lines have been attached, and also when the location has none.
std::shared_ptr<KVQMapCalloutViewItem> KVQMapAnnotation::firstCalloutViewItem() const {
    return calloutViewItems.isEmpty() ? nullptr : calloutViewItems.first();
}

void KVQMapAnnotation::addCalloutViewItem(const std::shared_ptr<KVQMapCalloutViewItem> &item) {
    // The first item for a record stays and later ones are dropped, even if their texts differ.
    if (std::ranges::none_of(calloutViewItems, [&](const auto &listed) { return listed->isSameEntity(*item); }))
        calloutViewItems.append(item);
}

KVQImageMapAnnotation::KVQImageMapAnnotation(QPointF coordinates, QString locationOid, MaybeText locationName,
                                             int entityType)
    : KVQMapAnnotation(std::move(locationOid), std::move(locationName), entityType), coordinates(coordinates) {}

QString KVQImageMapAnnotation::description() const {
    return u"%1 %2 Callouts, Coordinates: {%3, %4}, Location Name: %5"_s.arg(locationOid)
        .arg(calloutViewItems.size())
        .arg(coordinates.x())
        .arg(coordinates.y())
        .arg(locationName.value_or(QString()));
}

KVQGeoMapAnnotation::KVQGeoMapAnnotation(double latitude, double longitude, QString locationOid, MaybeText locationName,
                                         int entityType)
    : KVQMapAnnotation(std::move(locationOid), std::move(locationName), entityType), latitude(latitude),
      longitude(longitude) {}

QString KVQGeoMapAnnotation::description() const {
    // The hash only helps to tell pins apart in the printed text; nothing is looked up by it here.
    const size_t hash = qHash(latitude) ^ qHash(longitude) ^ qHash(locationOid);
    return u"<KVQGeoMapAnnotation: 0x%1> %2 [%3] -- lat: %4, lon: %5"_s.arg(quintptr(this), 0, 16)
        .arg(locationOid)
        .arg(hash)
        .arg(latitude, 0, 'f', 6)
        .arg(longitude, 0, 'f', 6);
}

KVQMapDataSource::KVQMapDataSource(QString mapOid, KVQMapType mapType)
    : m_mapOid(std::move(mapOid)), m_mapType(mapType) {}

std::shared_ptr<KVQMapDataSource> KVQMapDataSource::make(const MaybeText &mapOid, KVQMapType mapType) {
    return lf_hasText(mapOid) ? std::make_shared<KVQMapDataSource>(*mapOid, mapType) : nullptr;
}

// The text is an origin and a size, so half the size is added to the origin: "{{100,200},{40,60}}"
// gives 100 + 20 and 200 + 30, that is (120, 230).
QPointF KVQMapDataSource::centerPointFromCoordinateString(const MaybeText &coordinates) {
    static const QRegularExpression kRectangle(
        uR"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)"_s);
    const QRegularExpressionMatch match = kRectangle.match(coordinates.value_or(QString()));
    if (!match.hasMatch())
        return {};
    // The pattern checks only which characters occur, so a part such as "-" gets this far and is
    // read as 0.
    const auto number = [&](int index) { return match.captured(index).toDouble(); };
    return {number(1) + number(3) / 2, number(2) + number(4) / 2};
}

std::optional<QString> KVQMapDataSource::locationsQueryForFilter(int filter) const {
    const bool isGeo = m_mapType == KVQMapTypeGeo;
    // The condition keeps only places that this kind of map can position: a geographic map needs
    // both numbers, a floor plan its rectangle text.
    QString condition = isGeo ? u"latitude IS NOT NULL AND longitude IS NOT NULL"_s : u"coordinates IS NOT NULL"_s;
    switch (filter) {
    case KVQLocationsFilterAll:
        break;
    case KVQLocationsFilterBookmarked:
    case KVQLocationsFilterReminders:
        condition += u" AND "_s + userDataCondition(filter);
        break;
    case KVQLocationsFilterPersisted:
        // With no query a floor plan gets no rows, so buildAnnotations leaves it with just the
        // focus location's pin, if one is given.
        if (!isGeo)
            return std::nullopt;
        condition += u" AND is_persisted = 1"_s;
        break;
    default:
        return std::nullopt;
    }
    // A place's own row has no place name: it is its own name, read here rather than row by row.
    const QString name = u"COALESCE(location_name, (SELECT name FROM locations WHERE oid = location_oid)) AS "
                         "location_name"_s;
    const QString columns = u"location_oid, %1, %2"_s.arg(name, isGeo ? u"latitude, longitude"_s : u"coordinates"_s);
    // With its name filled in, a place's own row equals the rows of the records held there, and
    // DISTINCT folds them into one. The three parts go in with a single call, so none is searched
    // for placeholders of another.
    return u"SELECT DISTINCT %1 FROM (%2) WHERE map_oid = :map_oid AND %3"_s.arg(columns, mapLocationRows(), condition);
}

// The argument is not used for the text: the focus location enters as :focus_location_oid, which
// calloutParameters binds. The map and filter are read from the current state, so this must be
// called after the pins were loaded for the filter.
QString KVQMapDataSource::calloutViewItemsQueryWithFocusLocation(const Location::Ptr &) const {
    QString condition =
        m_mapType == KVQMapTypeGeo ? u"latitude IS NOT NULL AND longitude IS NOT NULL"_s : u"coordinates IS NOT NULL"_s;
    // The focus location keeps all its lines even if none of its records is marked. The persisted
    // filter adds no condition here; lines of places without a pin find no match in
    // attachCalloutRows and are dropped.
    if (m_currentLocationsFilter == KVQLocationsFilterBookmarked ||
        m_currentLocationsFilter == KVQLocationsFilterReminders)
        condition +=
            u" AND (%1 OR location_oid = :focus_location_oid)"_s.arg(userDataCondition(m_currentLocationsFilter));
    return uR"(SELECT DISTINCT entity_table_name, entity_record_oid, entity_name, location_oid, location_name,
               start_datetime, end_datetime FROM (%1) WHERE map_oid = :map_oid AND %2
               ORDER BY start_datetime ASC)"_s.arg(mapLocationRows(), condition);
}

void KVQMapDataSource::loadLocationsForFilter(int filter, const Location::Ptr &focusLocation) {
    // A filter without a query still goes through buildAnnotations with no rows, so the old pins
    // are cleared rather than left standing.
    const std::optional<QString> query = locationsQueryForFilter(filter);
    buildAnnotations(query ? KVQDatabaseQueryHelper::resultsForEventQuery(*query, {{u"map_oid"_s, m_mapOid}}) : Rows(),
                     filter, focusLocation);
}

void KVQMapDataSource::loadLocationsForFilterInBackground(int filter, const Location::Ptr &focusLocation, Job done) {
    // Taking a new number at once makes earlier background loads and prefetches stale, although
    // the old pins stay until the rows arrive. If this load takes 5 and a direct load then raises
    // the counter to 6, the result for 5 is dropped and its `done` does not run.
    const int generation = ++m_loadGeneration;
    // The query, its parameters and the database queue are fixed here, on the calling thread. The
    // worker uses only these copies; members are touched again only inside owner.run.
    globalQueue().async([query = locationsQueryForFilter(filter), parameters = Value::Object{{u"map_oid"_s, m_mapOid}},
                         queue = currentEventDatabaseQueue(), owner = Owner(m_lifetime).onMainThread(), generation,
                         filter, focusLocation, done = std::move(done), this] {
        Rows rows = query ? KVQDatabaseQueryHelper::resultsForQuery(*query, queue, parameters) : Rows();
        owner.run([=, this, rows = std::move(rows)] {
            // A later load, of either kind, has replaced this one.
            if (generation != m_loadGeneration)
                return;
            // The pins are in place before `done` runs, so it can read them.
            buildAnnotations(rows, filter, focusLocation);
            if (done)
                done();
        });
    });
}

void KVQMapDataSource::buildAnnotations(const Rows &rows, int filter, const Location::Ptr &focusLocation) {
    KVQProfiler_BeginProfileSection(kLoadingSection);
    // This second count covers direct loads, which take no number of their own beforehand. A
    // prefetch started after this point carries the new number and so matches these pins.
    ++m_loadGeneration;
    // Runs while the old pins are still in the list, so an override can still reach them.
    willReplaceAnnotations();
    m_annotationsForCurrentFilter.clear();
    m_loadedCalloutItemsForCurrentFilter = false;
    m_currentLocationsFilter = filter;

    bool foundFocus = false;
    const MaybeText eventOid = Event::selectedEventOid();
    KVQPlaceSet<std::pair<double, double>> geoPlaces;
    KVQPlaceSet<QPointF> planPlaces;
    for (const Value::Object &row : rows) {
        const MaybeText oid = row.value(u"location_oid"_s).asText();
        MaybeText name = row.value(u"location_name"_s).asText();
        // The pins query already fills in names from locations, so this lookup per row happens
        // only when that gave none.
        if (!name && oid) {
            const Location::Ptr location = Location::findInDatabaseQueue(currentEventDatabaseQueue(), oid);
            name = location ? location->name : std::nullopt;
        }
        if (m_mapType == KVQMapTypeGeo) {
            // Rows hold their numbers as text.
            const auto number = [&](const QString &column) -> std::optional<double> {
                // The flag separates a real 0, which is a valid latitude or longitude, from a
                // missing or unreadable text, which also converts to 0.
                bool isNumber = false;
                const double value = row.value(column).toText().toDouble(&isNumber);
                return isNumber ? std::optional(value) : std::nullopt;
            };
            const std::optional<double> latitude = number(u"latitude"_s);
            const std::optional<double> longitude = number(u"longitude"_s);
            if (!oid || !KVQGroupAccessHelper::hasAccessForEvent(eventOid, Location::tableName(), oid) || !latitude ||
                !longitude)
                continue;
            // A place with sessions comes once with its name and once without; it gets one pin.
            if (geoPlaces.insert(*oid, {*latitude, *longitude}))
                m_annotationsForCurrentFilter.append(
                    std::make_shared<KVQGeoMapAnnotation>(*latitude, *longitude, *oid, name));
        } else {
            const MaybeText coordinates = row.value(u"coordinates"_s).asText();
            if (!lf_hasText(oid) || !lf_hasText(coordinates))
                continue;
            auto annotation =
                std::make_shared<KVQImageMapAnnotation>(centerPointFromCoordinateString(coordinates), *oid, name);
            // Centres are compared, not the texts, so "{{0,0},{10,10}}" and "{{2,2},{6,6}}" of one
            // location share the centre (5, 5) and give one pin.
            if (!planPlaces.insert(annotation->locationOid, annotation->coordinates))
                continue;
            if (focusLocation && focusLocation->oid == oid) {
                annotation->hasFocus = true;
                foundFocus = true;
            }
            m_annotationsForCurrentFilter.append(annotation);
        }
    }
    // The filter may have left the focus location out, for example when it is not bookmarked. A
    // floor plan then gets a pin for it made from the location object itself, so the screen has
    // something to centre on.
    if (focusLocation && focusLocation->oid && !foundFocus && m_mapType == KVQMapTypeImage) {
        auto annotation = std::make_shared<KVQImageMapAnnotation>(
            centerPointFromCoordinateString(focusLocation->coordinates), *focusLocation->oid, focusLocation->name);
        annotation->hasFocus = true;
        m_annotationsForCurrentFilter.append(annotation);
    }
    m_loadedCalloutItemsForCurrentFilter = false;
    KVQProfiler_EndProfileSection(kLoadingSection);
}

KVQMapDataSource::CalloutRows KVQMapDataSource::readCalloutRows(const QString &query, const Value::Object &parameters,
                                                                const KVQDatabaseQueue &queue, KVQMapType mapType) {
    Rows rows = KVQDatabaseQueryHelper::resultsForQuery(query, queue, parameters);
    // The locations' own lines first, then by place; the query's start order stays within each.
    std::ranges::stable_sort(rows, [](const Value::Object &left, const Value::Object &right) {
        const bool leftIsPlace = left.value(u"entity_table_name"_s).toText() == Location::tableName();
        const bool rightIsPlace = right.value(u"entity_table_name"_s).toText() == Location::tableName();
        if (leftIsPlace != rightIsPlace)
            return leftIsPlace;
        return left.value(u"location_name"_s).toText() < right.value(u"location_name"_s).toText();
    });

    QHash<QString, int> rowsOfLocation;
    // Counts all rows, the place's own included, before any are skipped. A place with two sessions
    // counts 3 and one with nothing else counts 1, which is why the test below is for more than 1.
    for (const Value::Object &row : rows)
        ++rowsOfLocation[row.value(u"location_oid"_s).toText()];

    CalloutRows lines;
    for (const Value::Object &row : rows) {
        const MaybeText table = row.value(u"entity_table_name"_s).asText();
        const MaybeText oid = row.value(u"entity_record_oid"_s).asText();
        if (!lf_hasText(table) || !lf_hasText(oid))
            continue;
        const QString locationOid = row.value(u"location_oid"_s).toText();
        // On a floor plan a place lists itself only when nothing else happens there.
        if (*table == Location::tableName() && mapType == KVQMapTypeImage && rowsOfLocation.value(locationOid) > 1)
            continue;
        const QString time = timeText(row);
        const MaybeText placeName = row.value(u"location_name"_s).asText();
        const MaybeText title = row.value(u"entity_name"_s).asText();
        // A session shows its time with the place name beneath. An exhibitor has no time, so the
        // place name moves up and the third line stays empty; a location's own row has neither and
        // shows its title alone.
        lines.append({*table, *oid, locationOid, title, time.isEmpty() ? placeName : time,
                      time.isEmpty() ? std::nullopt : placeName});
    }
    return lines;
}

// Without a focus location the parameter is null, and an SQL comparison with null is never true,
// so the clause for the focus location adds nothing.
Value::Object KVQMapDataSource::calloutParameters(const Location::Ptr &focusLocation) const {
    return {{u"map_oid"_s, m_mapOid},
            {u"focus_location_oid"_s, focusLocation && focusLocation->oid ? Value(*focusLocation->oid) : Value()}};
}

void KVQMapDataSource::retrieveCalloutViewItemsForCurrentFilterWithFocusLocation(const Location::Ptr &focusLocation) {
    // The flag is set before reading, so repeated calls return at once, even with another focus
    // location, until a load of pins clears it. It also makes a prefetch still under way drop its
    // result.
    if (std::exchange(m_loadedCalloutItemsForCurrentFilter, true))
        return;
    attachCalloutRows(readCalloutRows(calloutViewItemsQueryWithFocusLocation(focusLocation),
                                      calloutParameters(focusLocation), currentEventDatabaseQueue(), m_mapType));
}

// Leaves the flag unset while reading, so a direct request in the meantime is served at once
// instead of waiting for this one.
void KVQMapDataSource::prefetchCalloutViewItemsForCurrentFilter() {
    if (m_loadedCalloutItemsForCurrentFilter)
        return;
    globalQueue().async([query = calloutViewItemsQueryWithFocusLocation({}), parameters = calloutParameters({}),
                         queue = currentEventDatabaseQueue(), mapType = m_mapType, generation = m_loadGeneration,
                         owner = Owner(m_lifetime).onMainThread(), this] {
        CalloutRows lines = readCalloutRows(query, parameters, queue, mapType);
        owner.run([this, lines = std::move(lines), generation] {
            // Pins loaded again meanwhile, or lines asked for at once, make these stale.
            if (generation != m_loadGeneration || std::exchange(m_loadedCalloutItemsForCurrentFilter, true))
                return;
            attachCalloutRows(lines);
        });
    });
}

void KVQMapDataSource::attachCalloutRows(const CalloutRows &lines) {
    // Grouping the pins by location avoids a scan of all pins for each line. A location with
    // several pins gets a separate item on each, since an item points back to its own pin; a line
    // whose location has no pin is passed over.
    QHash<QString, QList<KVQMapAnnotationPtr>> annotationsOfLocation;
    for (const KVQMapAnnotationPtr &annotation : std::as_const(m_annotationsForCurrentFilter))
        annotationsOfLocation[annotation->locationOid].append(annotation);
    for (const CalloutRow &line : lines) {
        for (const KVQMapAnnotationPtr &annotation : annotationsOfLocation.value(line.locationOid))
            annotation->addCalloutViewItem(KVQMapCalloutViewItem::itemWithEntityTableName(
                line.table, line.oid, annotation, line.title, line.subtitle, line.extraSubtitle));
    }
}

void KVQMapDataSource::loadSearchResultsAnnotationsForSearchText(const QString &text) {
    m_searchResultsItems.clear();
    // Comes before the empty text is handled, so even an empty search loads the lines; later
    // searches on the same pins read nothing more from the database.
    retrieveCalloutViewItemsForCurrentFilter();
    const QString needle = text.toLower();
    if (needle.isEmpty())
        return;
    const auto contains = [&](const MaybeText &field) { return field && field->toLower().contains(needle); };
    for (const KVQMapAnnotationPtr &annotation : m_annotationsForCurrentFilter) {
        for (const auto &item : annotation->calloutViewItems) {
            const bool matches = contains(item->title) || contains(item->subTitle) || contains(item->extraSubtitle);
            // A record whose location has two pins has an item on both, but is listed once, with
            // the item of the first pin.
            const bool isListed = std::ranges::any_of(m_searchResultsItems,
                                                      [&](const auto &listed) { return listed->isSameEntity(*item); });
            if (matches && !isListed)
                m_searchResultsItems.append(item);
        }
    }
    // Titles are compared by the locale's rules rather than by character code, ignoring case.
    // Items with equal titles keep the order of their pins, and a missing title sorts as an empty
    // one.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::ranges::stable_sort(m_searchResultsItems, [&](const auto &left, const auto &right) {
        return collator.compare(left->title.value_or(QString()), right->title.value_or(QString())) < 0;
    });
}

void KVQMapDataSource::loadTableViewCalloutViewCellItemsForAnnotation(const KVQMapAnnotation &annotation) {
    // Copies the list of shared pointers, so the table keeps its lines when the pins are replaced
    // by a later load.
    m_tableViewCalloutViewCellItems = annotation.calloutViewItems;
}

int locationsFilterOfButton(const KVQCardViewButton &button) {
    // Switching a button off therefore leaves the persisted locations on a geographic map, while a
    // floor plan gets no query and empties except for a focus location.
    if (!button.isActive())
        return KVQLocationsFilterPersisted;
    switch (button.type()) {
    case CardButtonType::Bookmark:
        return KVQLocationsFilterBookmarked;
    case CardButtonType::Reminder:
        return KVQLocationsFilterReminders;
    case CardButtonType::ImageMaps:
        return KVQLocationsFilterAll;
    default:
        return KVQLocationsFilterPersisted;
    }
}

} // namespace qh
