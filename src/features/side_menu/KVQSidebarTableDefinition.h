#pragma once

#include "features/side_menu/SidebarBadges.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "model/content/LaunchItem.h"
#include "model/event/Event.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/Signal.h"

namespace qh {

struct KVQSidebarTableRow {
    LFLocalizationAndAccessibility la;
    LFURLIntent intent;
    /// A picture of the image table. A launch item has its icon in the theme instead.
    QString iconPath;
    /// Makes the badge's counter; empty for a row without a badge.
    std::function<BadgeCounter()> badgeCounter;
    LaunchItem::Ptr launchItem;
    int badgeCount = 0;
    /// The way back to the guide's home, which the phone's menu lists first under the event's name.
    bool isHome = false;
};

struct KVQSidebarTableSection {
    /// Without a title, the section has no header and cannot collapse.
    LFLocalizationAndAccessibility title;
    /// The event setting that remembers whether it is collapsed.
    QString stateKey;
    QList<KVQSidebarTableRow> rowItems;
    bool isCollapsed = false;

    bool isCollapsible() const { return title.localizedString.has_value(); }
    int numberOfRows() const { return isCollapsed ? 0 : int(rowItems.size()); }
    int aggregateBadgeCount() const;
};

/// What the side menu lists: the way home, the user's own things, and the event's launch items. It follows the
/// event's content, its user and the counts of its badges.
class KVQSidebarTableDefinition : public MainThreadObject {
public:
    explicit KVQSidebarTableDefinition(Event::Ptr event);

    const QList<KVQSidebarTableSection> &sections() const { return m_sections; }
    void reload();
    void setCollapsed(int section, bool isCollapsed);

    /// Rows or badges have changed.
    Signal<> changed;
    /// A section has been collapsed or expanded: its rows went, or came back.
    Signal<int> collapsedChanged;

private:
    KVQSidebarTableSection homeSection() const;
    KVQSidebarTableSection myItemsSection() const;
    QList<BadgeCounter> badgeCounters();
    void showBadgeCounts(const QList<int> &counts);

    Event::Ptr m_event;
    QList<KVQSidebarTableSection> m_sections;
    /// Moves on with each reload, so that a count of the rows before it is not shown on those after it.
    int m_generation = 0;
    int m_countedGeneration = 0;
    BadgeRecount m_recount{this, [this] { return badgeCounters(); },
                           [this](const QList<int> &counts) { showBadgeCounts(counts); }};
};

} // namespace qh
