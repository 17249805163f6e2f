#pragma once

#include "database/KVQDatabaseQueue.h"
#include "database/LFEntity.h"
#include "kit/controllers/ViewController.h"
#include "platform/Dispatch.h"
#include "platform/Signal.h"

#include <atomic>

namespace qh {

class Event;
class LFDetailAction;
using LFDetailActionPtr = std::shared_ptr<LFDetailAction>;

enum class DetailActionType {
    Note = 1,
    Bookmark,
    /// A session's bookmark, which also covers its sub-sessions.
    ActivityBookmark,
    Reminder,
    Photo,
    AddToSchedule,
    /// For the navigation bar only.
    Share,
    Message,
    MeetingInvite,
    AddContact,
};
using DetailActionTypes = QList<DetailActionType>;

/// Something the user can do with a record. It is always held by `shared_ptr`, and keeps itself alive while it is
/// being performed, so a button may make one for a single tap.
class LFDetailAction : public std::enable_shared_from_this<LFDetailAction> {
public:
    /// Null for an unknown type.
    static LFDetailActionPtr detailActionWithType(DetailActionType type, EntityPtr entity, std::shared_ptr<Event> event,
                                                  ViewController *presentationDelegate);

    LFDetailAction(DetailActionType type, EntityPtr entity, std::shared_ptr<Event> event,
                   ViewController *presentationDelegate);
    virtual ~LFDetailAction();

    DetailActionType type() const { return m_type; }
    EntityPtr entity() const { return m_entity; }
    /// Takes a newer reading of the same record, so that a reminder follows a session that has moved.
    void setEntity(EntityPtr entity) { m_entity = std::move(entity); }
    const std::shared_ptr<Event> &event() const { return m_event; }
    /// Presents whatever the action shows; null once it is gone. Main thread only.
    ViewController *presentationDelegate() const { return m_presentationDelegate; }
    void setPresentationDelegate(ViewController *controller) { m_presentationDelegate = controller; }

    /// Whether the record is bookmarked, on the schedule, and so on.
    bool isHighlighted() const { return m_isHighlighted; }
    void setHighlighted(bool isHighlighted);

    /// Call it on the main thread. The completion runs there too, when the user is done with the action.
    void performFromView(QWidget *view, Job completion = {});
    /// Reads the state from storage. From any thread, but not from a database job.
    virtual void refresh() {}

    /// On any thread.
    Signal<> actionDidChange;

protected:
    /// The completion is never empty, and may be called from any thread.
    virtual void perform(QWidget *view, const Job &completion) = 0;

    KVQDatabaseQueue eventQueue() const;
    /// Whether somebody is signed in. If not, it offers to sign in, and completes on either answer.
    static bool requireSignIn(const Job &completion);

    template <class T>
    std::shared_ptr<T> entityAs() const {
        return std::dynamic_pointer_cast<T>(entity());
    }

private:
    const DetailActionType m_type;
    std::atomic<EntityPtr> m_entity;
    const std::shared_ptr<Event> m_event;
    QPointer<ViewController> m_presentationDelegate;
    std::atomic<bool> m_isHighlighted = false;
};

struct LFBarButtonImageMap {
    /// The null image for an action that has no place in the navigation bar.
    static Image barButtonImageForAction(DetailActionType type);
};

} // namespace qh
