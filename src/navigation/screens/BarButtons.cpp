/*
 * Builds the standard bar items on top of `BarButtonItem`, varying the symbol, title and role.
 * Most take an owner and a job from the screen that shows them and move both into the item. Those
 * that act on the shared navigator use `Owner::forever()` instead, since no single screen's life
 * bounds them.
 */
#include "navigation/screens/BarButtons.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "navigation/KVQNavigator.h"
#include "platform/Port.h"

namespace qh {
namespace {

using System = BarButtonItem::System;
using Role = BarButtonItem::Role;

// Adds the name a screen reader speaks, for items that show a symbol and no title, and returns the
// same item so that calls can be nested.
BarButtonItemPtr named(BarButtonItemPtr item, const QString &accessibleName) {
    item->setAccessibleName(accessibleName);
    return item;
}

} // namespace

BarButtonItemPtr KVQBackBarButtonItem::backButton() {
    // The navigator is looked up when the button is pressed, so the item keeps no hold on a
    // particular stack.
    return backButtonItemWithTarget(Owner::forever(), [] { KVQNavigator::sharedInstance().popViewController(); });
}

BarButtonItemPtr KVQBackBarButtonItem::backButtonItemWithTarget(Owner owner, Job action) {
    return named(BarButtonItem::system(System::Back, std::move(owner), std::move(action)),
                 QuillhavenStrings::BackButtonTitle());
}

BarButtonItemPtr directoryBackButton() {
    return BarButtonItem::system(System::Menu, Owner::forever(),
                                 [] { KVQNavigator::sharedInstance().toggleSlidingView(); });
}

BarButtonItemPtr rootBarButtonItem() {
    // The port is asked only while the flag is on. Its default also answers
    // `directoryBackButton()`, so without an implementation of its own both branches give the same
    // button.
    return KVQFeatureFlags::updatedSidebarEnabled() ? port<SideMenuButton>().sidebarBarButtonItem()
                                                    : directoryBackButton();
}

BarButtonItemPtr doneButtonWithTarget(Owner owner, Job action) {
    return BarButtonItem::withTitle(QuillhavenStrings::DoneButtonTitle(), std::move(owner), std::move(action),
                                    Role::Done);
}

BarButtonItemPtr cancelButtonWithTarget(Owner owner, Job action) {
    // The role is what sets this item apart from Done, beyond its title: it marks a way out, not a
    // confirmation.
    return BarButtonItem::withTitle(QuillhavenStrings::CancelButtonTitle(), std::move(owner), std::move(action),
                                    Role::Back);
}

BarButtonItemPtr refreshButtonWithTarget(Owner owner, Job action) {
    return named(BarButtonItem::system(System::Refresh, std::move(owner), std::move(action)),
                 AccessibiltyLabel::AccessibilityLabel_RefreshButton());
}

BarButtonItemPtr searchButtonWithTarget(Owner owner, Job action) {
    return BarButtonItem::system(System::Search, std::move(owner), std::move(action));
}

BarButtonItemPtr addButtonWithTarget(Owner owner, Job action) {
    return BarButtonItem::system(System::Add, std::move(owner), std::move(action));
}

BarButtonItemPtr shareButtonWithTarget(Owner owner, Job action) {
    return BarButtonItem::system(System::Share, std::move(owner), std::move(action));
}

BarButtonItemPtr exportButtonWithTarget(Owner owner, Job action) {
    return BarButtonItem::withIcon(Image::glyph(u"export"_s), u"Export Button"_s, std::move(owner), std::move(action));
}

} // namespace qh
