#pragma once

#include "kit/Image.h"
#include "platform/Dispatch.h"
#include "platform/Signal.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace qh {

class BarButtonItem;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;
using BarButtonItems = QList<BarButtonItemPtr>;

/// Something that a bar shows, and whose changes it follows.
class BarItem {
public:
    Signal<> changed;

protected:
    template <class T>
    void change(T &field, const T &value) {
        if (std::exchange(field, value) != value)
            changed.notify();
    }
};

/// Describes a button of a navigation bar or a toolbar.
class BarButtonItem : public BarItem {
public:
    enum class Role {
        Plain,
        /// Confirms; its title is bold.
        Done,
        /// Leaves the screen, and is what Escape triggers.
        Back,
        FlexibleSpace,
    };
    /// Items with a ready-made icon and accessible name.
    enum class System { Back, Forward, Close, Refresh, Add, Share, Search, Compose, Trash, Menu };

    static BarButtonItemPtr withTitle(const QString &title, Owner owner, Job action, Role role = Role::Plain);
    /// A template icon is drawn in the bar's tint.
    static BarButtonItemPtr withIcon(const Image &icon, const QString &accessibleName, Owner owner, Job action,
                                     Role role = Role::Plain);
    /// `Back` and `Close` have the role `Back`.
    static BarButtonItemPtr system(System kind, Owner owner, Job action);
    /// The item takes the view, which is shown at its size hint.
    static BarButtonItemPtr withCustomView(QWidget *view);
    static BarButtonItemPtr flexibleSpace();

    BarButtonItem() = default;
    virtual ~BarButtonItem();

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { change(m_title, title); }
    const Image &icon() const { return m_icon; }
    void setIcon(const Image &icon) { change(m_icon, icon); }
    Role role() const { return m_role; }
    void setRole(Role role) { change(m_role, role); }
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool isEnabled) { change(m_isEnabled, isEnabled); }
    /// Replaces the bar's tint for this item.
    std::optional<QColor> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<QColor> color) { change(m_tintColor, color); }
    /// A small red count on the button's corner; none when empty.
    const QString &badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &value) { change(m_badgeValue, value); }
    const QString &accessibilityIdentifier() const { return m_identifier; }
    void setAccessibilityIdentifier(const QString &identifier) { change(m_identifier, identifier); }
    /// The title, unless another name was set.
    QString accessibleName() const { return m_accessibleName.isEmpty() ? m_title : m_accessibleName; }
    void setAccessibleName(const QString &name) { change(m_accessibleName, name); }
    QWidget *customView() const { return m_customView; }
    void setCustomView(QWidget *view);

    const Job &action() const { return m_action; }
    void setAction(Owner owner, Job action);
    /// Runs the action, if the item is enabled.
    void trigger() const;

    /// The widget that stands for the item while a bar shows it: what a popover points at.
    QWidget *anchor() const { return m_anchor; }

private:
    friend class BarItemRow;

    QString m_title;
    Image m_icon;
    Role m_role = Role::Plain;
    bool m_isEnabled = true;
    std::optional<QColor> m_tintColor;
    QString m_badgeValue;
    QString m_identifier;
    QString m_accessibleName;
    Job m_action;
    QPointer<QWidget> m_customView;
    QPointer<QWidget> m_anchor;
};

/// What a navigation bar shows for one screen. The first item of either side stands outermost.
class NavigationItem : public BarItem {
public:
    ~NavigationItem();

    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { change(m_title, title); }
    /// Shown in place of the title, at its size hint. The item takes the view.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    const BarButtonItems &leftBarButtonItems() const { return m_leftItems; }
    void setLeftBarButtonItems(BarButtonItems items);
    BarButtonItemPtr leftBarButtonItem() const { return m_leftItems.value(0); }
    /// Null clears the side.
    void setLeftBarButtonItem(BarButtonItemPtr item) { setLeftBarButtonItems({std::move(item)}); }

    const BarButtonItems &rightBarButtonItems() const { return m_rightItems; }
    void setRightBarButtonItems(BarButtonItems items);
    BarButtonItemPtr rightBarButtonItem() const { return m_rightItems.value(0); }
    void setRightBarButtonItem(BarButtonItemPtr item) { setRightBarButtonItems({std::move(item)}); }

    /// A pushed screen without left items gets a back button, unless this is set.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides) { change(m_hidesBackButton, hides); }

private:
    QString m_title;
    QPointer<QWidget> m_titleView;
    BarButtonItems m_leftItems;
    BarButtonItems m_rightItems;
    bool m_hidesBackButton = false;
};

/// What a tab bar shows for one screen.
class TabBarItem : public BarItem {
public:
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { change(m_title, title); }
    const Image &icon() const { return m_icon; }
    void setIcon(const Image &icon) { change(m_icon, icon); }
    /// The plain icon, unless another was set.
    const Image &selectedIcon() const { return m_selectedIcon.isNull() ? m_icon : m_selectedIcon; }
    void setSelectedIcon(const Image &icon) { change(m_selectedIcon, icon); }
    /// None when empty.
    const QString &badgeValue() const { return m_badgeValue; }
    void setBadgeValue(const QString &value) { change(m_badgeValue, value); }
    const QString &accessibilityIdentifier() const { return m_identifier; }
    void setAccessibilityIdentifier(const QString &identifier) { change(m_identifier, identifier); }

private:
    QString m_title;
    Image m_icon;
    Image m_selectedIcon;
    QString m_badgeValue;
    QString m_identifier;
};

} // namespace qh
