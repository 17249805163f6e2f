#pragma once

#include "kit/controllers/ViewController.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/Dispatch.h"

namespace qh {

class NavigationController;

/// How a schedule screen shows the personal-item editor: pushed onto the screen's stack on phones, and on tablets in a
/// popover that only the editor's own buttons close, with some of the bar's items disabled while it is open. The
/// editor closes when the user saves, deletes or cancels. The screen holds it, and so outlives it.
class KVQScheduleItemEditorPresenter {
public:
    /// The bar items that an open popover disables.
    enum class LockedItems {
        /// The left item of the navigation bar of the screen's tab bar.
        TabBarLeftItem,
        /// Every left and right item of the screen and of the screen that contains it.
        ScreenAndContainerItems,
    };

    struct Style {
        /// The popover's size; without one, the editor's own.
        std::optional<QSize> popoverSize;
        LockedItems lockedItems = LockedItems::ScreenAndContainerItems;
        /// Whether only the editor of a new item disables them.
        bool locksOnlyNewItems = false;
    };

    using ItemHandler = std::function<void(const ScheduleItem::Ptr &)>;

    KVQScheduleItemEditorPresenter(ViewController &screen, Style style);

    /// Runs with the saved item, new or edited, before the editor closes.
    void setSavedHandler(ItemHandler handler) { m_saved = std::move(handler); }
    /// Runs with the deleted item before the editor closes.
    void setDeletedHandler(ItemHandler handler) { m_deleted = std::move(handler); }
    /// Runs once the popover has closed, by the editor's buttons or otherwise.
    void setPopoverClosedHandler(Job handler) { m_popoverClosed = std::move(handler); }

    /// Whether the editor is open in a popover.
    bool isShowingPopover() const { return bool(m_popover); }

    /// Opens the editor of `item`, or of a new item without one. On tablets the popover points at `rect` in `anchor`
    /// (all of it when `rect` is empty) with one of the `PopoverArrow` bits of `arrows`. Returns false when a phone's
    /// screen has no stack to push the editor onto.
    bool present(ScheduleItem::Ptr item, QWidget *anchor, QRect rect = {}, int arrows = PopoverArrow::Any);

private:
    /// Closes the editor: the popover on tablets, the pushed page on phones.
    void dismissScheduleItemControllerAnimated(bool animated);
    void popoverControllerDidDismissPopover();
    void setLockedItemsEnabled(bool isEnabled);

    ViewController &m_screen;
    const Style m_style;
    ItemHandler m_saved;
    ItemHandler m_deleted;
    Job m_popoverClosed;
    std::shared_ptr<NavigationController> m_popover;
    bool m_isLocking = false;
};

} // namespace qh
