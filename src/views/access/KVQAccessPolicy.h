#pragma once

#include "kit/overlays/Alert.h"

#include <functional>
#include <memory>

namespace qh {

class Event;
class User;
enum class InviteResult;

/// Told whether a flow ended with access.
using ConfirmationBlock = std::function<void(bool granted)>;

/// Calls the block and answers true, or answers false when there is none.
bool KVQAccessPolicyInvokeConfirmationBlock(const ConfirmationBlock &block, bool granted);

/// The base of the rules on who may see what in an event, with the prompts that they share. Main thread only.
/// Make it with `std::make_shared`: its prompts keep it alive, so nobody else has to.
class KVQAccessPolicy : public std::enable_shared_from_this<KVQAccessPolicy> {
public:
    KVQAccessPolicy(std::shared_ptr<User> user, std::shared_ptr<Event> event);
    virtual ~KVQAccessPolicy() = default;

    const std::shared_ptr<User> &user() const { return m_user; }
    const std::shared_ptr<Event> &event() const { return m_event; }
    const ConfirmationBlock &confirmationBlock() const { return m_confirmationBlock; }
    void setConfirmationBlock(ConfirmationBlock block) { m_confirmationBlock = std::move(block); }

    /// Offers to sign in or to request access. It comes unshown.
    AlertPtr inviteOnlyAlertWithAuthCallbackUrl(const QString &callbackUrl);
    /// The form that requests access. It comes unshown.
    AlertPtr inviteOnlyNoInviteAlert();
    void showAlertForInviteResponse(InviteResult result, const Alert::Form &form);
    void showConnectionErrorAlert();

protected:
    /// A caller who waits for the outcome is told that there is none, and the sign-in does not lead to the callback.
    void signInWithCallbackUrl(const QString &callbackUrl) const;
    /// A job that reports the end of the flow without access.
    Job denial();

private:
    void requestInvite(const Alert::Form &form);

    std::shared_ptr<User> m_user;
    std::shared_ptr<Event> m_event;
    ConfirmationBlock m_confirmationBlock;
};

} // namespace qh
