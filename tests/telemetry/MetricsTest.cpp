/*
 * Drives the shared metrics manager through pushes, event sessions, page views, the app session
 * and the sign-in funnel, then checks what comes out at the sink. Most tests start a recorder,
 * which keeps the metrics in memory, and move a fake clock to get exact durations. The last test
 * leaves the default sink in place and reads its file. Because the manager is a shared instance,
 * each test works through the same calls the app makes: begin, add values, end.
 */
#include "foundation/Json.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Port.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "telemetry/KVQMetricsManager.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

// Members are built in the order written, so the clock and the context are in place before the
// manager is first asked for.
class Metrics : public testing::Test {
protected:
    test::FakeClock clock;
    test::FakeTelemetryContext &context = installPort<TelemetryContext, test::FakeTelemetryContext>();
    KVQMetricsManager &metrics = KVQMetricsManager::sharedInstance();
};

// In the "custom" environment tracking does not start: there is no metrics id, and the static
// getter falls back to the device's vendor id. An ordinary metric is lost, but a push is held
// until tracking starts.
TEST_F(Metrics, NothingIsTrackedBeforeTheStartButTheLastPush) {
    context.environment = "custom";
    metrics.startTracking();
    EXPECT_FALSE(metrics.metricsId());
    EXPECT_EQ(KVQMetricsManager::metricsID(), Device::vendorId());
    metrics.logMetric("lost");
    metrics.logPushMetricWithProperties({{"id", 1}});
    // The later push replaces the one held, so the report has id 2 and id 1 is gone.
    metrics.logPushMetricWithProperties({{"id", 2}});

    context.environment = "qa";
    context.metricsId = "ann";
    const auto &telemetry = test::TelemetryRecorder::start();
    ASSERT_EQ(telemetry.metricNames(), QStringList("event_push_viewed"));
    EXPECT_EQ(telemetry.metrics()[0].distinctId, u"ann"_s);
    const Value push = telemetry.lastMetric("event_push_viewed");
    EXPECT_EQ(push["id"], Value(2));
    EXPECT_EQ(push["app_oid"], "app1");
    EXPECT_EQ(push["layout"], "mobile");
}

TEST_F(Metrics, TheOpenEventLendsItsProperties) {
    const auto &telemetry = test::TelemetryRecorder::start();
    context.isAuthenticated = true;
    metrics.startTrackingEvent("e1", "summit");
    // A property given by the caller wins over the event's own, so "mine" stays and "e1" does not.
    // Text of nothing but white space is left out.
    metrics.logMetric("during", {{"event_oid", "mine"}, {"blank", " \n"}});
    metrics.stopTrackingEventSession();
    // An explicitly empty set of properties suppresses the metric, while the call without that
    // argument below is reported.
    metrics.logMetric("empty", {});
    metrics.logMetric("after");
    metrics.logMetricForExternalUrl("https://a.example", MetricContext::None);

    EXPECT_EQ(telemetry.metricNames(), (QStringList{"during", "after"}));
    const Value during = telemetry.lastMetric("during");
    EXPECT_EQ(during["event_oid"], "mine");
    EXPECT_EQ(during["authentication_status"], "true");
    EXPECT_FALSE(during.contains("blank"));
    EXPECT_FALSE(telemetry.lastMetric("after").contains("event_shortname"));
}

TEST_F(Metrics, APageViewIsReportedWhenTheUserLeavesIt) {
    const auto &telemetry = test::TelemetryRecorder::start();
    metrics.setNextPageViewFromMenu(true);
    metrics.pageView("Home", KVQMetricsManager::dictionaryWithTitle("Home", ""));
    // The buffer keeps the first 20 banners, 0 to 19, and the last five are dropped.
    for (int banner = 0; banner < 25; ++banner)
        metrics.addValue(QString::number(banner), kPageViewBannerViewsBuffer);
    clock.advance(14s);
    EXPECT_TRUE(telemetry.metrics().isEmpty());
    // A new page view closes the one before it, so "Home" is reported here. Its 14 seconds come
    // out as 10, as durations are given in tens.
    metrics.pageView("Map", {});
    metrics.endPageViewsForContext();
    // With no page open any more, a second end reports nothing, which keeps the count at two.
    metrics.endPageViewsForContext();

    const QList<Value::Object> views = telemetry.metricsNamed(kMetricEventPageViewed);
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views[0]["duration"], Value(10));
    EXPECT_EQ(views[0]["from_menu"], "true");
    EXPECT_TRUE(views[0]["banner_oids_viewed"].toText().endsWith(",18,19"));
    // The page before becomes the context of the next one. The title, menu flag and banners belong
    // to one view and must not leak into the following one.
    EXPECT_EQ(views[1]["context"], "Home");
    for (const char *key : {"title", "from_menu", "banner_oids_viewed"})
        EXPECT_FALSE(views[1].contains(key)) << key;
}

TEST_F(Metrics, EventCountsRollUpIntoTheAppSession) {
    const auto &telemetry = test::TelemetryRecorder::start();
    metrics.beginSessionForMetric(kMetricAppSession, {},
                                  [](KVQMetricsManager &manager) { return manager.appSessionPropertyCounts(); });
    // The banner is added once, before the loop, so it must count once although the events are
    // rolled up twice.
    metrics.addValue("b1", kEventSessionBannerViewsBuffer);
    for (int event = 0; event < 2; ++event) {
        metrics.pageView("Home", {});
        metrics.logCountedMetric("event_bookmark_created");
        // Counts are rolled up before the buffer is read and the event session stops. Each pass
        // adds one page view and one bookmark, which makes two of each.
        metrics.aggregateEventMetrics();
        metrics.valuesForBuffer(kEventSessionBannerViewsBuffer, true);
        metrics.stopTrackingEventSession();
    }
    clock.advance(61s);
    metrics.endSessionForMetric(kMetricAppSession);

    EXPECT_EQ(telemetry.metricNames().first(), u"app_session_started"_s);
    const Value report = telemetry.lastMetric("app_session_ended");
    // A count that nothing raised is still reported, as zero. The 61 seconds come out as 60.
    const QMap<QString, int> expected{
        {"page_views", 2}, {"bookmarks", 2}, {"banner_impressions", 1}, {"reminders", 0}, {"duration", 60}};
    for (const auto &[key, count] : expected.asKeyValueRange())
        EXPECT_EQ(report[key], Value(count)) << key.toStdString();
}

TEST_F(Metrics, TheSignInFunnelNamesThePageItBeganOn) {
    const auto &telemetry = test::TelemetryRecorder::start();
    // A provider set before the funnel begins must not show up in it.
    metrics.setAuthenticationMethod("stale");
    metrics.pageView("Attendees", {});
    metrics.beginAuthentication();
    metrics.setAuthenticationAction("login");
    // Ignoring the sign-in overrides the action set before, so "login" is reported as "ignore".
    metrics.endAuthenticationWasIgnored(true);

    const Value funnel = telemetry.lastMetric("account_auth");
    EXPECT_EQ(funnel["source"], "Attendees");
    EXPECT_EQ(funnel["auth_action"], "ignore");
    EXPECT_FALSE(funnel.contains("provider"));
}

TEST_F(Metrics, TheDefaultSinkAppendsLinesWithoutSecrets) {
    metrics.startTracking();
    metrics.logMetric("first", {{"when", Clock::now()}});
    metrics.logMetricForExternalUrl("https://a.example/?access_token=hush", MetricContext::Detail);

    // The sink writes one JSON object a line. The whole file is searched for the token's value, so
    // it may not appear in any field.
    const QByteArray content = readFile(TelemetrySink::folder() + "/metrics.jsonl").value();
    const QByteArrayList lines = content.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(jsonObject(lines[1])["properties"]["context"], "detail");
    EXPECT_FALSE(content.contains("hush"));
}

} // namespace
} // namespace qh
