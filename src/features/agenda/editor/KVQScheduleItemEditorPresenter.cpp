/*
 * Opens the editor of schedule items and closes it again. On a phone the editor is pushed onto the
 * screen's navigation stack; elsewhere it appears in a popover, which may disable some bar buttons
 * while it is open. Saving, deleting and cancelling end in one dismissal, and a popover closed by
 * the user joins the same cleanup. The handlers are bound to the screen but use this object, so it
 * has to last as long as the screen does.
 */
#include "features/agenda/editor/KVQScheduleItemEditorPresenter.h"

#include "features/agenda/editor/KVQScheduleItemViewController.h"
#include "kit/containers/NavigationController.h"
#include "kit/containers/TabBarController.h"
#include "platform/Device.h"

namespace qh {

KVQScheduleItemEditorPresenter::KVQScheduleItemEditorPresenter(ViewController &screen, Style style)
    : m_screen(screen), m_style(std::move(style)) {}

bool KVQScheduleItemEditorPresenter::present(ScheduleItem::Ptr item, QWidget *anchor, QRect rect, int arrows) {
    // Read before the item is moved into the editor, since the pointer is null afterwards in
    // either case.
    const bool isNewItem = !item;
    const auto editor = std::make_shared<KVQScheduleItemViewController>(std::move(item));
    // The callback runs before the dismissal, so the owner has dealt with the item by the time the
    // editor starts to close.
    editor->didCreateScheduleItem.connect(&m_screen, [this](const ScheduleItem::Ptr &saved) {
        if (m_saved)
            m_saved(saved);
        dismissScheduleItemControllerAnimated(true);
    });
    editor->didDeleteScheduleItem.connect(&m_screen, [this](const ScheduleItem::Ptr &deleted) {
        if (m_deleted)
            m_deleted(deleted);
        dismissScheduleItemControllerAnimated(true);
    });
    editor->didCancel.connect(&m_screen, [this] { dismissScheduleItemControllerAnimated(true); });

    if (Device::isPhone()) {
        NavigationController *stack = m_screen.navigationController();
        if (stack)
            stack->pushViewController(editor);
        // False when the screen has no navigation stack, as the editor is then not shown.
        return stack;
    }
    m_popover = std::make_shared<NavigationController>(editor);
    m_popover->setModalInPresentation(true);
    if (m_style.popoverSize)
        m_popover->setPreferredContentSize(*m_style.popoverSize);
    m_popover->dismissedByUser.connect(&m_screen, [this] { popoverControllerDidDismissPopover(); });
    // A new item locks the buttons in every style; an existing one does so unless the style locks
    // only for new items.
    if (isNewItem || !m_style.locksOnlyNewItems) {
        m_isLocking = true;
        setLockedItemsEnabled(false);
    }
    m_screen.presentPopover(m_popover, anchor, rect, arrows);
    return true;
}

void KVQScheduleItemEditorPresenter::dismissScheduleItemControllerAnimated(bool animated) {
    if (m_popover) {
        m_popover->dismiss(animated);
        popoverControllerDidDismissPopover();
    } else if (Device::isPhone()) {
        // Takes the top controller off the stack, so the editor has to be the top one when it
        // ends.
        if (NavigationController *stack = m_screen.navigationController())
            stack->popViewController(animated);
    }
}

void KVQScheduleItemEditorPresenter::popoverControllerDidDismissPopover() {
    // Cleared before the callback, which thus finds no popover open.
    m_popover.reset();
    // Reads the flag and clears it in one step. A popover that locked nothing therefore enables
    // nothing, and a lock is released once.
    if (std::exchange(m_isLocking, false))
        setLockedItemsEnabled(true);
    if (m_popoverClosed)
        m_popoverClosed();
}

void KVQScheduleItemEditorPresenter::setLockedItemsEnabled(bool isEnabled) {
    switch (m_style.lockedItems) {
    case LockedItems::TabBarLeftItem:
        if (TabBarController *tabs = m_screen.tabBarController())
            if (const BarButtonItemPtr item = tabs->navigationItem().leftBarButtonItem())
                item->setEnabled(isEnabled);
        return;
    case LockedItems::ScreenAndContainerItems:
        // A screen without a parent gives a null here, which is passed over.
        for (ViewController *screen : {&m_screen, m_screen.parentController()}) {
            if (!screen)
                continue;
            for (const BarButtonItemPtr &button : screen->navigationItem().leftBarButtonItems())
                button->setEnabled(isEnabled);
            for (const BarButtonItemPtr &button : screen->navigationItem().rightBarButtonItems())
                button->setEnabled(isEnabled);
        }
        return;
    }
}

} // namespace qh
