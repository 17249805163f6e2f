#pragma once

#include "kit/scrolling/Delegate.h"
#include "platform/Text.h"
#include "views/access/KVQAccessPolicy.h"

namespace qh {

class KVQAttendeeListPolicy;

/// Hears how an offer to join the attendee list ended.
struct KVQAttendeeListPolicyDelegate : Delegate {
    virtual void attendeeListPolicyDidJoinAttendeeList(KVQAttendeeListPolicy &) {}
    virtual void attendeeListPolicyDidCancelJoiningAttendeeList(KVQAttendeeListPolicy &) {}
};

/// Who may join, see or must be invited to an event's attendee list, with the prompts that lead there.
/// Make one for each request with `std::make_shared`, then `presentRestrictedDialog()`. Main thread only.
class KVQAttendeeListPolicy : public KVQAccessPolicy {
public:
    /// The bits of the situation that picks the prompt.
    enum KeyBit { JoiningIntent = 1, Authenticated = 2, OnAttendeeList = 4, InviteOnly = 8 };
    static int keyForJoiningIntent(bool joiningIntent, bool userAuthenticated, bool onAttendeeList, bool inviteOnly) {
        return (joiningIntent ? JoiningIntent : 0) | (userAuthenticated ? Authenticated : 0) |
               (onAttendeeList ? OnAttendeeList : 0) | (inviteOnly ? InviteOnly : 0);
    }

    /// The intent counts only when the user chose to join before a sign-in of this app (`consumeJoiningIntent`).
    KVQAttendeeListPolicy(bool joiningIntent, std::shared_ptr<User> user, std::shared_ptr<Event> event);

    /// Whether this app's own sign-in prompt was left to join the event's list, and forgets it: a route that merely
    /// says so, from a web page or a notice, joins nobody.
    static bool consumeJoiningIntent(const QString &eventOid);

    bool hasJoiningIntent() const { return m_hasJoiningIntent; }
    /// The segment of the attendee screen that a sign-in returns to: "list", "nearby" or none.
    void setAttendeeFragment(MaybeText fragment) { m_attendeeFragment = std::move(fragment); }
    void setDelegate(KVQAttendeeListPolicyDelegate *delegate) { m_delegate = delegate; }

    int currentKey() const;
    /// Queues the prompt for the user's situation, if it has one.
    void presentRestrictedDialog();

    /// Tells whether the user is on the list afterwards. A blocked user is told so instead.
    void joinAttendeeList(std::function<void(bool success)> completion);
    static void showJoinedAttendeeListAlert();

private:
    std::shared_ptr<KVQAttendeeListPolicy> self();
    AlertPtr createAlertFromKey(int key);
    AlertPtr joinAlert(bool isAuthenticated);
    AlertPtr loginAlert();
    AlertPtr inviteOnlyAlert();
    void joinWithOverlay();
    void finishIntentToJoin();
    bool isBlocked() const;

    bool m_hasJoiningIntent;
    MaybeText m_attendeeFragment;
    DelegateRef<KVQAttendeeListPolicyDelegate> m_delegate;
};

} // namespace qh
