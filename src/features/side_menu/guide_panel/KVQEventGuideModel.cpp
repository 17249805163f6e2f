/*
 * Rearranges the side menu's sections into the two of the guide panel: launch items under "Event
 * Guide" and all other rows under "Event Extras". It listens to the menu definition, rebuilds both
 * lists whenever that changes, and then notifies its own listeners. Titles, rows and cells are
 * served from the rebuilt lists, and the menu's own section titles are dropped.
 */
#include "features/side_menu/guide_panel/KVQEventGuideModel.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/users/User.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"
#include "views/KVQBadgeCountView.h"
#include "views/KVQDrawerCell.h"

#include <algorithm>

namespace qh {
namespace {

constexpr int kIconSize = 26;
constexpr QColor kBadgeText{207, 207, 207};
constexpr QColor kBadgeBackground{64, 67, 70};

class KVQEventExtrasCell : public KVQDrawerCell {
public:
    KVQEventExtrasCell() {
        // Text and tint are bound to a theme key once, when the cell is made, so showRow leaves
        // them alone.
        setTextColorWithThemeKey(titleLabel(), themeKey::kEventExtraMenuText);
        setTintColorWithThemeKey(imageView(), themeKey::kEventExtraMenuText);
        imageView()->setFixedSize(kIconSize, kIconSize);
    }

    void showRow(const KVQSidebarTableRow &row) {
        setTitle(row.la.localizedString.value_or(QString()));
        if (row.launchItem) {
            loadThemeImage(imageView(), row.launchItem->iconName.value_or(QString()), themeKey::kEventIconsTint);
            imageView()->show();
        } else {
            expectImage(imageView()); // Lets go of the theme's icon that it may have shown.
            setImage(lf_bundleImageNamed(row.iconPath));
        }
        if (row.badgeCount > 0) {
            setCountView(new KVQBadgeCountView(row.badgeCount));
            countView()->setTextColor(kBadgeText);
            countView()->setBackgroundColor(kBadgeBackground);
        }
    }
};

} // namespace

// The event is copied into m_event first and then moved into m_menu, so m_event has to stay
// declared before m_menu.
KVQEventGuideModel::KVQEventGuideModel(Event::Ptr event) : m_event(event), m_menu(std::move(event)) {
    m_menu.changed.connect(this, [this] { loadData(); });
}

void KVQEventGuideModel::loadData() {
    QList<KVQSidebarTableRow> launchRows;
    QList<KVQSidebarTableRow> extras;
    for (const KVQSidebarTableSection &section : m_menu.sections()) {
        // Reads rowItems directly, whatever the section's collapsed state, so rows of a collapsed
        // section appear here too. Each list keeps the menu's order.
        for (const KVQSidebarTableRow &row : section.rowItems)
            (row.launchItem ? launchRows : extras).append(row);
    }
    // Moves the leads list and Twitter behind the other extras without disturbing the order within
    // either group: leads, A, Twitter, B becomes A, B, leads, Twitter.
    std::ranges::stable_partition(extras, [](const KVQSidebarTableRow &row) {
        return row.intent.fallbackUrl != KVURLLeadsList && row.intent.fallbackUrl != KVURLTwitter;
    });
    // Appended after the partition, so the badge row comes last, and only for a signed-in user at
    // an event with lead retrieval.
    if (m_event->leadRetrievalEnabled() && KVQIsAuthenticatedUser())
        extras.append({{QuillhavenStrings::MyBadge()}, LFURLIntent(KVURLMyBadge), u"nav/icons/leadretrieval.png"_s});

    // Both sections are present even when they have no rows, so section 0 is the guide and section
    // 1 the extras.
    m_sections = {{.title = {u"Event Guide"_s}, .rowItems = launchRows},
                  {.title = {u"Event Extras"_s}, .rowItems = extras}};
    // Comes last, so that listeners who read the rows at once find the new lists.
    changed.notify();
}

// The reference holds until the next loadData, and the path must come from the current lists,
// which are indexed directly.
const KVQSidebarTableRow &KVQEventGuideModel::rowAt(IndexPath indexPath) const {
    return m_sections[indexPath.section].rowItems[indexPath.row];
}

QString KVQEventGuideModel::titleForHeader(TableView &, int section) {
    return m_sections[section].title.localizedString.value_or(QString());
}

Cell *KVQEventGuideModel::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQEventExtrasCell>();
    cell->showRow(rowAt(indexPath));
    return cell;
}

} // namespace qh
