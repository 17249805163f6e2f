#pragma once

#include "platform/Text.h"

#include <memory>

/// \file
/// What the home screen and the menus know about launch items.

namespace qh {

class Event;
class KVQDatabaseQueue;
class LaunchItem;
struct Notice;

inline const QString kEventTesselFragmentNotifications = u"notifications"_s;

/// Whether the item opens the activity feed.
bool isEventTesselLaunchItem(const LaunchItem &item);
/// The feed item's badge: its URL's "badge_count", or else the unread announcements.
int eventTesselNotificationCountInDatabaseQueue(const LaunchItem &item, const KVQDatabaseQueue &queue);
bool eventGuideHasTesselLaunchItemForEvent(const std::shared_ptr<Event> &event);

/// Whether a finished sync may have changed which items the user sees.
bool syncAffectsLaunchItems(const Notice &notice);

/// Opens the item's target without asking its access policy, and counts a link that leads out of the app.
void openLaunchItem(const LaunchItem &item);
/// What a tap does: it is counted, and the item opens if the user may see it.
void visitLaunchItem(const std::shared_ptr<LaunchItem> &item);

} // namespace qh
