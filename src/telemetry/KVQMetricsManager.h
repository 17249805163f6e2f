#pragma once

#include "telemetry/AnalyticsClient.h"

#include <QHash>

#include <functional>

namespace qh {

inline const QString kMetricAppSession = u"app_session"_s;
inline const QString kMetricEventSession = u"event_session"_s;
inline const QString kMetricEventPageViewed = u"event_page_viewed"_s;
inline const QString kPageViewBannerViewsBuffer = u"page_view_banner_views"_s;
inline const QString kEventSessionBannerViewsBuffer = u"event_session_banner_views"_s;

/// Where an external link was tapped.
enum class MetricContext { None, EventGuide, List, Detail, Banner };

/// Every usage metric goes through here. It adds the open event's properties, times page views and sessions, and keeps
/// the counts that their closing reports carry. Thread-safe.
class KVQMetricsManager {
public:
    /// Supplies the closing properties of a page view or session. It may call the manager.
    using PropertySetBlock = std::function<Value::Object(KVQMetricsManager &)>;

    static KVQMetricsManager &sharedInstance();

    /// Nothing is tracked before this, nor ever in an environment without a token.
    void startTracking();
    /// The deploy environment's entry of the Info value "LF Analytics Tokens".
    static MaybeText tokenForCurrentEnvironment();

    /// Who the metrics are about: the user's id, else the id in use, else the device's.
    static QString metricsID();
    /// The id in use; nothing before the start.
    MaybeText metricsId() const { return m_client.distinctId(); }
    void assignMetricsId(const QString &id) { m_client.identify(id); }
    void assignMetricsFullName(const QString &name) { m_client.setNameTag(name); }

    // Metrics

    void logMetric(const QString &name);
    /// Blank texts and nulls are left out. With no properties at all, its own or an event's, nothing is tracked.
    void logMetric(const QString &name, const Value::Object &properties);
    /// Also counts towards the session's roll-up.
    void logCountedMetric(const QString &name, const std::optional<Value::Object> &properties = {});
    /// Before the start, the last one is held back until then.
    void logPushMetricWithProperties(const Value::Object &properties);
    void logMetricForExternalUrl(const MaybeText &url, MetricContext context);

    void incrementCountForMetric(const QString &name);
    int countForMetric(const QString &name) const;

    // Page views and sessions. Durations are seconds, rounded down to a multiple of five.

    /// A page view's properties: "title", "type", "entity_table_name" and "entity_oid", each only when it has text.
    static Value::Object dictionaryWithTitle(const MaybeText &title, const MaybeText &type,
                                             const MaybeText &entity = {}, const MaybeText &entityOid = {});
    /// Reports the open page view and opens this one, which is reported in turn when the user leaves it.
    void pageView(const MaybeText &title, Value::Object properties, const QString &metric = kMetricEventPageViewed,
                  PropertySetBlock block = {});
    void endPageViewsForContext();
    void setNextPageViewFromMenu(bool isFromMenu);
    MaybeText currentPageViewTitle() const;

    void beginTimedMetric(const QString &metric, PropertySetBlock block = {});
    void endTimedMetric(const QString &metric);

    /// Logs "<session>_started". Without a block, the session keeps the one it had.
    void beginSessionForMetric(const QString &session, const std::optional<Value::Object> &properties = {},
                               PropertySetBlock block = {});
    /// Logs "<session>_ended".
    void endSessionForMetric(const QString &session, Value::Object properties = {});

    // The open event

    void startTrackingEvent(const MaybeText &eventOid, const MaybeText &shortName);
    void setSuperPropertyValue(const Value &value, const QString &key);
    /// Forgets the event's properties, the counts and the event session's bag.
    void stopTrackingEventSession();
    void stopTrackingAppSession();

    // Each session's bag of properties, and the buffers

    /// Mind the order: the session comes before the property.
    void setValue(const Value &value, const QString &session, const QString &property);
    /// Null when missing.
    Value valueOfProperty(const QString &session, const QString &property) const;
    /// The app session's seven counters.
    Value::Object appSessionPropertyCounts() const;
    /// Adds the event's counts to those counters.
    void aggregateEventMetrics();

    void addValue(const Value &value, const QString &buffer);
    Value::Array valuesForBuffer(const QString &buffer, bool clearBuffer);

    // The sign-in funnel

    void beginAuthentication();
    void setAuthenticationMethod(const MaybeText &method);
    void setAuthenticationAction(const MaybeText &action);
    void endAuthenticationWasIgnored(bool wasIgnored);

private:
    struct Timing {
        std::optional<QDateTime> start;
        PropertySetBlock block;
        Value::Object bufferedProperties;
    };
    struct Authentication {
        MaybeText source;
        MaybeText method;
        MaybeText action;
    };

    /// Adds the block's properties and the duration.
    Value::Object closingProperties(const QString &metric, Value::Object properties);

    /// Runs `access` under the lock. Ports and blocks are called outside it, since they may wait for a database.
    template <class Access>
    auto locked(Access access) const {
        const std::scoped_lock lock(m_mutex);
        return access();
    }

    AnalyticsClient m_client;
    mutable std::mutex m_mutex;
    QHash<QString, int> m_counts;
    QHash<QString, Value::Object> m_bags;
    QHash<QString, Value::Array> m_buffers;
    QHash<QString, Timing> m_timings;
    Value::Object m_eventSuperProperties;
    MaybeText m_currentPageViewMetric;
    MaybeText m_currentPageViewTitle;
    bool m_nextPageViewFromMenu = false;
    Authentication m_authentication;
    std::optional<Value::Object> m_pendingPushProperties;
};

} // namespace qh
