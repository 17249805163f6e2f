#pragma once

#include "database/KVQDatabaseQueue.h"
#include "model/places/Location.h"
#include "platform/Dispatch.h"
#include "platform/Owner.h"

#include <QHash>
#include <QPointF>
#include <QPointer>

namespace qh {

class KVQCardViewButton;
class KVQMapAnnotation;
class KVQMapAnnotationView;

/// Which locations a map shows.
enum KVQLocationsFilter {
    KVQLocationsFilterAll = 0,
    KVQLocationsFilterBookmarked = 1,
    KVQLocationsFilterReminders = 2,
    /// Geographic maps: the persisted locations; floor plans: none but the focus location.
    KVQLocationsFilterPersisted = 3,
};

/// The filter that a map's filter button stands for: an inactive button leaves the map's own.
int locationsFilterOfButton(const KVQCardViewButton &button);

enum KVQMapType { KVQMapTypeImage = 0, KVQMapTypeGeo = 1 };

/// One line of a callout: a session, an exhibitor or the location itself.
class KVQMapCalloutViewItem {
public:
    static std::shared_ptr<KVQMapCalloutViewItem>
    itemWithEntityTableName(const QString &tableName, const QString &entityRecordOid,
                            const std::shared_ptr<KVQMapAnnotation> &annotation, const MaybeText &title,
                            const MaybeText &subtitle, const MaybeText &extraSubtitle);

    QString entityTableName;
    QString entityRecordOid;
    MaybeText title;
    MaybeText subTitle;
    MaybeText extraSubtitle;
    std::weak_ptr<KVQMapAnnotation> annotation;

    /// The same record, whatever its texts and pin.
    bool isSameEntity(const KVQMapCalloutViewItem &other) const {
        return entityTableName == other.entityTableName && entityRecordOid == other.entityRecordOid;
    }
    QString description() const;
};
using KVQMapCalloutViewItems = QList<std::shared_ptr<KVQMapCalloutViewItem>>;

/// A pin: one location of a map, with the lines its callout lists. Pins are told apart by identity; two rows of one
/// location give two pins.
class KVQMapAnnotation {
public:
    KVQMapAnnotation(QString locationOid, MaybeText locationName, int entityType = 1);
    virtual ~KVQMapAnnotation() = default;

    QString locationOid;
    MaybeText locationName;
    int entityType;
    KVQMapCalloutViewItems calloutViewItems;
    bool hasFocus = false;

    std::shared_ptr<KVQMapCalloutViewItem> firstCalloutViewItem() const;
    /// Unless it lists that record already.
    void addCalloutViewItem(const std::shared_ptr<KVQMapCalloutViewItem> &item);
};
using KVQMapAnnotationPtr = std::shared_ptr<KVQMapAnnotation>;

/// A location at a point of a floor plan, in map points.
class KVQImageMapAnnotation : public KVQMapAnnotation {
public:
    KVQImageMapAnnotation(QPointF coordinates, QString locationOid, MaybeText locationName, int entityType = 1);

    QPointF coordinates;

    /// The same location at the same point.
    bool isSamePlace(const KVQImageMapAnnotation &other) const {
        return locationOid == other.locationOid && coordinates == other.coordinates;
    }
    QString description() const;
};

/// A location at a coordinate of a geographic map.
class KVQGeoMapAnnotation : public KVQMapAnnotation {
public:
    KVQGeoMapAnnotation(double latitude, double longitude, QString locationOid, MaybeText locationName,
                        int entityType = 1);

    double latitude;
    double longitude;

    QString description() const;
};

/// The locations of one map for one filter, the lines of their callouts, and the location search.
/// Places told apart by location and point, looked up by location: pins are many, and one place has few points.
template <class Point>
class KVQPlaceSet {
public:
    bool contains(const QString &locationOid, const Point &point) const {
        return m_points.value(locationOid).contains(point);
    }
    /// False when the place was in already.
    bool insert(const QString &locationOid, const Point &point) {
        QList<Point> &points = m_points[locationOid];
        if (points.contains(point))
            return false;
        points.append(point);
        return true;
    }

private:
    QHash<QString, QList<Point>> m_points;
};

class KVQMapDataSource {
public:
    KVQMapDataSource(QString mapOid, KVQMapType mapType);
    virtual ~KVQMapDataSource() = default;
    /// Null for an oid without text.
    static std::shared_ptr<KVQMapDataSource> make(const MaybeText &mapOid, KVQMapType mapType);

    const QString &mapOid() const { return m_mapOid; }
    void setMapOid(const QString &mapOid) { m_mapOid = mapOid; }
    KVQMapType mapType() const { return m_mapType; }
    int currentLocationsFilter() const { return m_currentLocationsFilter; }

    /// Replaces the pins. A focus location always has its pin, marked.
    virtual void loadLocationsForFilter(int filter, const Location::Ptr &focusLocation);
    /// The same, with the places read off the main thread: the pins change, and `done` runs, on a later turn of the
    /// main thread, unless another load has come meanwhile.
    void loadLocationsForFilterInBackground(int filter, const Location::Ptr &focusLocation, Job done);
    /// Attaches the callout lines to the pins, once a load.
    void retrieveCalloutViewItemsForCurrentFilter() { retrieveCalloutViewItemsForCurrentFilterWithFocusLocation({}); }
    void retrieveCalloutViewItemsForCurrentFilterWithFocusLocation(const Location::Ptr &focusLocation);
    /// The same, read off the main thread: the lines come on a later turn, unless they are asked for before.
    void prefetchCalloutViewItemsForCurrentFilter();
    void setLoadedCalloutItemsForCurrentFilter(bool loaded) { m_loadedCalloutItemsForCurrentFilter = loaded; }
    bool loadedCalloutItemsForCurrentFilter() const { return m_loadedCalloutItemsForCurrentFilter; }

    /// The callout lines whose title, time or place contains the text, in any case, sorted by title.
    void loadSearchResultsAnnotationsForSearchText(const QString &text);
    void loadTableViewCalloutViewCellItemsForAnnotation(const KVQMapAnnotation &annotation);

    const QList<KVQMapAnnotationPtr> &annotationsForCurrentFilter() const { return m_annotationsForCurrentFilter; }
    const KVQMapCalloutViewItems &searchResultsItems() const { return m_searchResultsItems; }
    const KVQMapCalloutViewItems &tableViewCalloutViewCellItems() const { return m_tableViewCalloutViewCellItems; }

    /// The pin whose callout is open, and its annotation.
    QPointer<KVQMapAnnotationView> currentlyPresentedAnnotationView;
    KVQMapAnnotationPtr currentlyPresentedAnnotation;

    /// The middle of "{{x,y},{w,h}}"; (0, 0) for a text that does not read so.
    static QPointF centerPointFromCoordinateString(const MaybeText &coordinates);
    /// Nothing when the filter has no query.
    std::optional<QString> locationsQueryForFilter(int filter) const;
    QString calloutViewItemsQueryWithFocusLocation(const Location::Ptr &focusLocation) const;

protected:
    /// Before the pins are replaced.
    virtual void willReplaceAnnotations() {}

    QList<KVQMapAnnotationPtr> m_annotationsForCurrentFilter;

private:
    /// One callout line, read and worded, waiting for its pins.
    struct CalloutRow {
        QString table, oid, locationOid;
        MaybeText title, subtitle, extraSubtitle;
    };
    using CalloutRows = QList<CalloutRow>;
    /// Any thread.
    static CalloutRows readCalloutRows(const QString &query, const Value::Object &parameters,
                                       const KVQDatabaseQueue &queue, KVQMapType mapType);
    Value::Object calloutParameters(const Location::Ptr &focusLocation) const;
    void buildAnnotations(const Rows &rows, int filter, const Location::Ptr &focusLocation);
    void attachCalloutRows(const CalloutRows &lines);

    QString m_mapOid;
    KVQMapType m_mapType;
    int m_currentLocationsFilter = KVQLocationsFilterAll;
    bool m_loadedCalloutItemsForCurrentFilter = false;
    /// Counts the loads of pins, so that lines read for earlier pins are dropped.
    int m_loadGeneration = 0;
    KVQMapCalloutViewItems m_searchResultsItems;
    KVQMapCalloutViewItems m_tableViewCalloutViewCellItems;
    Lifetime m_lifetime;
};

} // namespace qh
