/*
 * Pushes an editor prepared for a meeting with one attendee onto the presenter's stack, pops it on
 * cancel or save, and runs the completion once the editor is destroyed.
 */
#include "features/agenda/editor/PushedMeetingEditor.h"

#include "features/agenda/editor/KVQScheduleItemViewController.h"
#include "kit/containers/NavigationController.h"

namespace qh {

void PushedMeetingEditor::editNewMeeting(const std::shared_ptr<Attendee> &invitee,
                                         const LFMeetingDefaultSchedule &schedule, ViewController *presenter,
                                         Job completion) {
    NavigationController *stack = presenter ? presenter->navigationController() : nullptr;
    // Without a stack nothing can be opened, so the action ends at once.
    if (!stack)
        return completion();

    const auto editor = std::make_shared<KVQScheduleItemViewController>();
    editor->setDefaultFormValueInvitee(ScheduleItemInvitee::scheduleItemInviteeWithAttendee(*invitee), schedule);
    // The handlers capture the stack and not the editor: a shared pointer held in the editor's own
    // signals would keep it alive, and the completion would never run. Deletion needs no handler,
    // as an editor of a new item has no delete button.
    editor->didCancel.connect(stack, [stack] { stack->popViewController(); });
    editor->didCreateScheduleItem.connect(stack, [stack](const ScheduleItem::Ptr &) { stack->popViewController(); });
    // However the editor leaves the stack, the action that opened it ends.
    QObject::connect(editor.get(), &QObject::destroyed, stack, std::move(completion), Qt::QueuedConnection);
    stack->pushViewController(editor);
}

} // namespace qh
