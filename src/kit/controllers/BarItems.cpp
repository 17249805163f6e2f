/*
 * Builds the items that bars show and looks after the widgets they own. The factories start from
 * an empty item and fill it through its setters; system goes through withIcon, and that through
 * withTitle. Setters of what is shown send the changed signal, which is how a bar learns of an
 * edit, while setAction sends none. A custom view or title view belongs to its item and goes with
 * it.
 */
#include "kit/controllers/BarItems.h"

#include "platform/Text.h"

namespace qh {
namespace {

struct SystemLook {
    const char *glyph;
    const char *name;
    qreal size = 24;
};

SystemLook lookOf(BarButtonItem::System kind) {
    using enum BarButtonItem::System;
    switch (kind) {
    case Back:
        return {"chevron-left", "Back", 32};
    case Forward:
        return {"chevron-right", "Forward", 32};
    case Close:
        return {"close", "Close"};
    case Refresh:
        return {"refresh", "Refresh"};
    case Add:
        return {"plus", "Add", 26};
    case Share:
        return {"share-variant", "Share", 22};
    case Search:
        return {"magnify", "Search"};
    case Compose:
        return {"pencil", "Compose", 22};
    case Trash:
        return {"delete", "Delete"};
    case Menu:
        // Leaves the switch so that the return below also covers a value outside the list.
        break;
    }
    return {"menu", "Menu"};
}

/// The view may be the source of the event that is being handled, so it goes later.
void replaceView(QPointer<QWidget> &place, QWidget *view) {
    // Setting the view that is there already must not delete it. One destroyed elsewhere has
    // emptied the QPointer by itself.
    if (place && place != view) {
        place->hide();
        place->deleteLater();
    }
    place = view;
}

// setLeftBarButtonItem and its right twin wrap a null in a list of one; dropping it here is what
// empties the side.
BarButtonItems withoutNulls(BarButtonItems items) {
    items.removeAll(BarButtonItemPtr());
    return items;
}

} // namespace

BarButtonItemPtr BarButtonItem::withTitle(const QString &title, Owner owner, Job action, Role role) {
    auto item = std::make_shared<BarButtonItem>();
    item->setTitle(title);
    item->setRole(role);
    item->setAction(std::move(owner), std::move(action));
    return item;
}

BarButtonItemPtr BarButtonItem::withIcon(const Image &icon, const QString &accessibleName, Owner owner, Job action,
                                         Role role) {
    auto item = withTitle({}, std::move(owner), std::move(action), role);
    item->setIcon(icon);
    item->setAccessibleName(accessibleName);
    return item;
}

BarButtonItemPtr BarButtonItem::system(System kind, Owner owner, Job action) {
    const SystemLook look = lookOf(kind);
    const Role role = kind == System::Back || kind == System::Close ? Role::Back : Role::Plain;
    return withIcon(Image::glyph(look.glyph, look.size), look.name, std::move(owner), std::move(action), role);
}

BarButtonItemPtr BarButtonItem::withCustomView(QWidget *view) {
    auto item = std::make_shared<BarButtonItem>();
    item->setCustomView(view);
    return item;
}

BarButtonItemPtr BarButtonItem::flexibleSpace() {
    auto item = std::make_shared<BarButtonItem>();
    item->setRole(Role::FlexibleSpace);
    return item;
}

BarButtonItem::~BarButtonItem() {
    replaceView(m_customView, nullptr);
}

void BarButtonItem::setCustomView(QWidget *view) {
    replaceView(m_customView, view);
    changed.notify();
}

void BarButtonItem::setAction(Owner owner, Job action) {
    // An empty action stays an empty Job instead of being wrapped, so trigger can still tell that
    // there is nothing to run.
    m_action = action ? Job(guarded(std::move(owner), std::move(action))) : Job();
}

void BarButtonItem::trigger() const {
    // Runs from a copy, so the action may replace itself or destroy the item while it runs.
    if (const Job action = m_action; action && m_isEnabled)
        action();
}

NavigationItem::~NavigationItem() {
    replaceView(m_titleView, nullptr);
}

void NavigationItem::setTitleView(QWidget *view) {
    replaceView(m_titleView, view);
    changed.notify();
}

void NavigationItem::setLeftBarButtonItems(BarButtonItems items) {
    // The lists are compared by pointer, so the same items in the same order send no signal.
    change(m_leftItems, withoutNulls(std::move(items)));
}

void NavigationItem::setRightBarButtonItems(BarButtonItems items) {
    change(m_rightItems, withoutNulls(std::move(items)));
}

} // namespace qh
