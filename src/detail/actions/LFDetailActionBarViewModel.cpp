/*
 * Keeps one action per listed type for the page's record and passes their changes on through
 * `changed`. A load calls setEntity() first and refreshActionsWithTypes() second, because the
 * latter hands the current record to each action before it reads its state.
 */
#include "detail/actions/LFDetailActionBarViewModel.h"

namespace qh {

LFDetailActionBarViewModel::LFDetailActionBarViewModel(std::shared_ptr<Event> event, EntityPtr entity)
    : m_event(std::move(event)), m_entity(std::move(entity)) {}

void LFDetailActionBarViewModel::setEntity(EntityPtr entity) {
    // The same oid keeps the actions, so what they hold in memory survives a reload. A null record
    // on either side counts as a different one.
    if (!m_entity || !entity || m_entity->oid != entity->oid)
        m_actions.clear();
    m_entity = std::move(entity);
}

void LFDetailActionBarViewModel::refreshActionsWithTypes(const DetailActionTypes &types) {
    m_actionTypes = types;
    if (types.isEmpty() || !m_entity)
        return;

    QMap<DetailActionType, LFDetailActionPtr> actions;
    for (const DetailActionType type : types) {
        if (const auto action = m_actions.contains(type) ? m_actions[type] : makeAction(type)) {
            action->setEntity(m_entity);
            action->refresh();
            actions.insert(type, action);
        }
    }
    // Replacing the whole map lets go of actions whose type is no longer listed.
    m_actions = actions;
    changed.notify();
}

LFDetailActionPtr LFDetailActionBarViewModel::makeAction(DetailActionType type) {
    auto action = LFDetailAction::detailActionWithType(type, m_entity, m_event, presentationDelegate());
    if (action)
        action->actionDidChange.connect(this, [this] { changed.notify(); });
    return action;
}

void LFDetailActionBarViewModel::performAction(DetailActionType type, QWidget *button) {
    const auto action = actionWithType(type);
    if (!action || m_runningTypes.contains(type))
        return;
    m_runningTypes.append(type);
    // The page may have had no screen yet when the action was made.
    action->setPresentationDelegate(presentationDelegate());
    // The type stays in m_runningTypes until the completion runs, so an action that never
    // completed would leave its button dead.
    action->performFromView(button, guarded(this, [this, type] { m_runningTypes.removeAll(type); }));
}

} // namespace qh
