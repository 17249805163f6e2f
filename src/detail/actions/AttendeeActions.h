#pragma once

#include "detail/actions/LFDetailAction.h"
#include "kit/scrolling/Delegate.h"

namespace qh {

class Attendee;
class KVQHasPublicAttributes;
class LFMeetingDefaultSchedule;

/// Port: the user's conversations.
struct Conversations {
    virtual ~Conversations() = default;
    /// Completes on any thread; with null when there is no chat session.
    virtual void makeConversationScreen(const std::shared_ptr<Event> &, const EntityPtr & /*recipient*/,
                                        std::function<void(const ViewControllerPtr &)> completion) {
        completion(nullptr);
    }
    /// From any thread.
    virtual bool connectionExists(const Event &, const LFEntity & /*recipient*/) { return false; }
};

/// Port: the form for a new meeting. Main thread only.
struct MeetingEditor {
    virtual ~MeetingEditor() = default;
    /// Pushes it on the presenter's stack, and completes once it has been popped.
    virtual void editNewMeeting(const std::shared_ptr<Attendee> & /*invitee*/, const LFMeetingDefaultSchedule &,
                                ViewController * /*presenter*/, Job completion) {
        completion();
    }
};

/// Hears how an offer to join the attendee list ended, when it ended in a join or a refusal.
struct AttendeeListJoinListener : Delegate {
    virtual void attendeeListDidJoin() {}
    virtual void attendeeListJoinDidCancel() {}
};

/// Port: tells a signed-in user who is no attendee how to become one. Main thread only.
struct AttendeeListAccess {
    virtual ~AttendeeListAccess() = default;
    virtual void presentRestrictedDialog(const std::shared_ptr<Event> &) {}
    /// The same, and `listener`, held weakly, hears how the offer ends.
    virtual void presentRestrictedDialog(const std::shared_ptr<Event> &event, AttendeeListJoinListener & /*listener*/) {
        presentRestrictedDialog(event);
    }
};

/// Decides what the action bar of an attendee's page offers.
struct LFAttendeeActionSet {
    /// It reads the attendee database, so it is not for database jobs.
    static DetailActionTypes assembleActionTypesForAttendee(const Attendee &attendee, const Event &event);
};

/// Opens the conversation with a person. It is highlighted once there is one.
class LFDetailActionMessage : public LFDetailAction {
public:
    using LFDetailAction::LFDetailAction;
    void refresh() override;

private:
    void perform(QWidget *view, const Job &completion) override;
    void showConversation(const ViewControllerPtr &screen) const;
};

/// Invites an attendee to a meeting.
class LFDetailActionMeetingInvite : public LFDetailAction {
public:
    using LFDetailAction::LFDetailAction;

private:
    void perform(QWidget *view, const Job &completion) override;
};

/// Asks a person to exchange contact details.
class LFDetailActionAddContact : public LFDetailAction {
public:
    enum class RequestState { None = 1, Requested, Accepted };

    using LFDetailAction::LFDetailAction;
    RequestState requestState() const { return m_requestState; }
    void refresh() override;

private:
    void perform(QWidget *view, const Job &completion) override;
    /// Explains what stands in the way of a request, or else asks the user to confirm it.
    void respondToContactPressed(const KVQHasPublicAttributes &person);
    void sendRequest();
    void setRequestState(RequestState state);

    std::atomic<RequestState> m_requestState = RequestState::None;
    Connection m_outcome;
};

} // namespace qh
