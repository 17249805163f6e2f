#include "features/home/LaunchItems.h"

#include "database/DatabaseContexts.h"
#include "features/home/access/KVQLaunchItemAccessPolicy.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/Url.h"
#include "model/content/LaunchItem.h"
#include "model/content/Notification.h"
#include "model/event/Event.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/NotificationCenter.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "telemetry/KVQMetricsManager.h"

#include <algorithm>

namespace qh {

bool isEventTesselLaunchItem(const LaunchItem &item) {
    const auto url = Url::fromString(item.url.value_or(QString()).toLower());
    return url && url->lf_isKvUrl() && url->lf_netLocation() == u"eventtessel"_s;
}

int eventTesselNotificationCountInDatabaseQueue(const LaunchItem &item, const KVQDatabaseQueue &queue) {
    if (const auto url = Url::fromString(item.url)) {
        if (const Value count = url->queryParameters().value_or(Value::Object()).value(u"badge_count"_s);
            !count.isNull())
            return outside::clamped<int>(Value(count.toInteger()), 0, std::numeric_limits<int>::max()).value_or(0);
    }
    return static_cast<int>(Notification::countOfObjectsInDatabaseQueue(queue, u"notification_state = :state"_s,
                                                                        {{"state", kNotificationStateUnread}}));
}

bool eventGuideHasTesselLaunchItemForEvent(const std::shared_ptr<Event> &event) {
    if (!event)
        return false;
    const auto context = LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(event->oid);
    return std::ranges::any_of(LaunchItem::allObjectsOrderedBySequenceInDatabaseQueue(context.queue),
                               [](const LaunchItem::Ptr &item) { return isEventTesselLaunchItem(*item); });
}

bool syncAffectsLaunchItems(const Notice &notice) {
    static const QStringList deciding{LaunchItem::tableName(), u"group_restrictions"_s, u"event_settings"_s,
                                      u"deleted_items"_s};
    return std::ranges::any_of(notice.userInfo.value(kTablesUpdatedAndNewKey).toTextList(),
                               [](const QString &table) { return deciding.contains(table); }) ||
           notice.userInfo.value(kTablesDeletedKey).toTextList().contains(LaunchItem::tableName());
}

void openLaunchItem(const LaunchItem &item) {
    if (!lf_hasText(item.url))
        return;
    LFURLIntent intent(item);
    intent.runActionWithPresenter(LFIntentPresenter());

    const auto fallback = Url::fromString(intent.fallbackUrl);
    if (lf_hasText(intent.appUrl))
        KVQMetricsManager::sharedInstance().logMetricForExternalUrl(intent.appUrl, MetricContext::EventGuide);
    else if (fallback && fallback->lf_isWebUrl())
        KVQMetricsManager::sharedInstance().logMetricForExternalUrl(intent.fallbackUrl, MetricContext::EventGuide);
}

void visitLaunchItem(const std::shared_ptr<LaunchItem> &item) {
    KVQMetricsManager::sharedInstance().logMetric(u"event_item_selected"_s,
                                                  {{"title", item->displayName.value_or(QString())}});
    if (KVQLaunchItemAccessPolicy::admitsTo(item))
        openLaunchItem(*item);
}

} // namespace qh
