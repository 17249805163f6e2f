/*
 * Builds the side menu's sections and keeps their badge numbers up to date. A reload reads the
 * launch items, makes the rows anew, carries the known badge numbers over and then starts a
 * recount; the recount asks badgeCounters for its work and hands the numbers to showBadgeCounts.
 * Sync, user and event notices can lead to a reload, a badge notice to a recount alone. The
 * sections stay empty until the first reload, and whether one is collapsed is remembered in the
 * event's settings.
 */
#include "features/side_menu/KVQSidebarTableDefinition.h"

#include "database/DatabaseContexts.h"
#include "events/directory/KVQEventDirectorySyncOperation.h"
#include "features/home/LaunchItems.h"
#include "features/side_menu/SidebarBadges.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "sync/down_sync/DownSyncNotifications.h"

namespace qh {
namespace {

namespace Pairs = LFLocalizationAndAccessibilityManager;

const QString kCollapsed = u"kSideNavSettingsCollapsed"_s;
const QString kOpen = u"kSideNavSettingsOpen"_s;

MaybeText eventSetting(const QString &name) {
    return KVQSettingsHelper::settingValueForName(name, SettingsType::Event);
}

KVQSidebarTableSection collapsibleSection(LFLocalizationAndAccessibility title, const QString &stateKey) {
    // Any stored value but kCollapsed, and no value at all, leaves the section open.
    return {.title = std::move(title), .stateKey = stateKey, .isCollapsed = eventSetting(stateKey) == kCollapsed};
}

KVQSidebarTableSection eventGuideSection(const LaunchItem::List &launchItems) {
    KVQSidebarTableSection section =
        collapsibleSection({QuillhavenStrings::SideNavEventGuideTitle()}, u"eventGuideSideNavSectionOpenStatus"_s);
    for (const LaunchItem::Ptr &item : launchItems) {
        KVQSidebarTableRow row{.la = {item->displayName}, .intent = LFURLIntent(*item), .launchItem = item};
        if (isEventTesselLaunchItem(*item))
            row.badgeCounter = [item] {
                // Two steps: the outer function runs when a recount is being prepared and takes
                // the current event's queue at that moment; the inner one counts with that queue.
                return BadgeCounter([item, queue = currentEventDatabaseQueue()] {
                    return eventTesselNotificationCountInDatabaseQueue(*item, queue);
                });
            };
        section.rowItems.append(row);
    }
    return section;
}

} // namespace

int KVQSidebarTableSection::aggregateBadgeCount() const {
    int sum = 0;
    // rowItems stays whole when the section is collapsed, so the sum covers hidden rows: counts of
    // 2, 0 and 3 give 5 either way.
    for (const KVQSidebarTableRow &row : rowItems)
        sum += row.badgeCount;
    return sum;
}

KVQSidebarTableDefinition::KVQSidebarTableDefinition(Event::Ptr event) : m_event(std::move(event)) {
    notifications().observe(kKVQDownSyncSuceeded, this, [this](const Notice &notice) {
        if (syncAffectsLaunchItems(notice))
            reload();
    });
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) { reload(); });
    notifications().observe(kEventUpdatedNotification, this, [this](const Notice &notice) {
        const auto updated = notice.userInfo.value(u"event"_s).object<Event>();
        if (updated && updated->oid == m_event->oid) {
            // The new event has to be in place before the reload, which reads the name and the
            // enabled features from it.
            m_event = updated;
            reload();
        }
    });
    SidebarBadges::monitorBadgeUpdates(this, [this] { m_recount.refresh(); });
}

void KVQSidebarTableDefinition::reload() {
    const LaunchItem::List items = LaunchItem::allObjectsOrderedBySequenceInDatabaseQueue(currentEventDatabaseQueue());
    // A row keeps its badge until its count comes.
    QHash<QString, int> shown;
    // Rows are matched across a reload by launch item id, or else by fallback URL. The prefix
    // keeps the two kinds of key apart.
    const auto key = [](const KVQSidebarTableRow &row) {
        return row.launchItem ? u"item "_s + row.launchItem->oid.value_or(QString())
                              : row.intent.fallbackUrl.value_or(QString());
    };
    for (const KVQSidebarTableSection &section : std::as_const(m_sections)) {
        for (const KVQSidebarTableRow &row : section.rowItems)
            shown.insert(key(row), row.badgeCount);
    }
    // These three places are fixed: on a tablet the home section is empty but still there, so my
    // items stay at index 1 and the event guide at 2.
    m_sections = {homeSection(), myItemsSection(), eventGuideSection(items)};
    for (KVQSidebarTableSection &section : m_sections) {
        for (KVQSidebarTableRow &row : section.rowItems)
            row.badgeCount = row.badgeCounter ? shown.value(key(row)) : 0;
    }
    ++m_generation;
    changed.notify();
    m_recount.refresh();
}

void KVQSidebarTableDefinition::setCollapsed(int section, bool isCollapsed) {
    m_sections[section].isCollapsed = isCollapsed;
    // The choice must be stored as well as set, since a reload makes the section anew from the
    // stored value. Listeners are told last because they read isCollapsed.
    KVQSettingsHelper::setValue(isCollapsed ? kCollapsed : kOpen, m_sections[section].stateKey, false,
                                SettingsType::Event);
    collapsedChanged.notify(section);
}

KVQSidebarTableSection KVQSidebarTableDefinition::homeSection() const {
    if (Device::isTablet())
        return {};
    return {.rowItems = {{.la = {m_event->name},
                          .intent = LFURLIntent(KVURLEventGuide),
                          .iconPath = u"sidebar/house-icon.png"_s,
                          .isHome = true}}};
}

KVQSidebarTableSection KVQSidebarTableDefinition::myItemsSection() const {
    KVQSidebarTableSection section =
        collapsibleSection(Pairs::SideNavMyItemsTitle(), u"myItemsSideNavSectionOpenStatus"_s);
    const auto add = [&](LFLocalizationAndAccessibility title, const QString &url, const QString &icon,
                         BadgeCounter (*badgeCounter)() = nullptr) {
        // A null badgeCounter pointer becomes an empty std::function, which marks the row as
        // having no badge.
        section.rowItems.append({std::move(title), LFURLIntent(url), icon, badgeCounter});
    };
    const UserPtr user = m_event->user();
    if (m_event->leadRetrievalEnabled() && user && user->isLeadGathererForEvent(m_event))
        add({u"Lead Scanning"_s}, KVURLLeadsList, u"nav/icons/leadretrieval.png"_s);
    // When the event guide has the feed among its launch items, it is left out here so that it is
    // not listed twice.
    if (!eventGuideHasTesselLaunchItemForEvent(m_event)) {
        add(Pairs::SideNavActivityFeedTitle(), KVURLEventTessel, u"nav/icons/activityfeed.png"_s,
            SidebarBadges::unreadNotificationsCounter);
    }
    add(Pairs::SideNavMyScheduleTitle(), u"kv://mySchedule?root=true"_s, u"nav/icons/myschedule.png"_s,
        SidebarBadges::pendingInvitationsCounter);
    if (m_event->isAttendeeMessagingEnabled())
        add(Pairs::SideNavMyMessagesTitle(), KVURLMessages, u"nav/icons/mymessages.png"_s,
            SidebarBadges::unviewedMessagesCounter);
    add(Pairs::SideNavMyContactsTitle(), KVURLContacts, u"nav/icons/mycontacts.png"_s,
        SidebarBadges::pendingContactsCounter);
    add(Pairs::SideNavMyNotesTitle(), KVURLNotes, u"nav/icons/mynotes.png"_s);
    // Either setting is enough, and only its presence counts, not its text.
    if (eventSetting(u"default_inbound_twitter_query"_s) || eventSetting(u"default_inbound_twitter_user"_s))
        add({u"Twitter"_s}, KVURLTwitter, u"nav/icons/extra-twitter.png"_s);
    return section;
}

QList<BadgeCounter> KVQSidebarTableDefinition::badgeCounters() {
    m_countedGeneration = m_generation;
    QList<BadgeCounter> counters;
    for (const KVQSidebarTableSection &section : std::as_const(m_sections)) {
        for (const KVQSidebarTableRow &row : section.rowItems) {
            // Counters go in row by row, rows without a badge skipped. showBadgeCounts walks the
            // rows the same way and must keep to this order.
            if (row.badgeCounter)
                counters.append(row.badgeCounter());
        }
    }
    return counters;
}

void KVQSidebarTableDefinition::showBadgeCounts(const QList<int> &counts) {
    // The rows have been made anew meanwhile; their own count follows.
    if (m_countedGeneration != m_generation)
        return;
    qsizetype next = 0;
    for (KVQSidebarTableSection &section : m_sections) {
        for (KVQSidebarTableRow &row : section.rowItems) {
            // Numbers are handed out by position: with badges on the first and third rows, {2, 5}
            // gives the first 2 and the third 5. Should there be fewer numbers than badges, the
            // remaining rows keep theirs.
            if (row.badgeCounter && next < counts.size())
                row.badgeCount = counts[next++];
        }
    }
    changed.notify();
}

} // namespace qh
