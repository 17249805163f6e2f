#pragma once

#include "detail/actions/LFDetailAction.h"
#include "detail/engine/LFDetailCellViewModel.h"

namespace qh {

/// The row of actions under a page's header, shown by `LFDetailActionBarCell`. The header keeps one, and gives it the
/// record and the types after every load.
class LFDetailActionBarViewModel : public LFDetailCellViewModel, public MainThreadObject {
public:
    static inline const QString kTypeName = u"LFDetailActionBarViewModel"_s;

    LFDetailActionBarViewModel(std::shared_ptr<Event> event, EntityPtr entity);

    QString typeName() const override { return kTypeName; }

    /// A record with another oid drops the actions.
    void setEntity(EntityPtr entity);
    /// Keeps the actions that are still listed, makes the missing ones, and has each read its state.
    void refreshActionsWithTypes(const DetailActionTypes &types);
    const DetailActionTypes &actionTypes() const { return m_actionTypes; }
    LFDetailActionPtr actionWithType(DetailActionType type) const { return m_actions.value(type); }

    /// Does nothing while the user is still busy with that action.
    void performAction(DetailActionType type, QWidget *button);

private:
    LFDetailActionPtr makeAction(DetailActionType type);

    std::shared_ptr<Event> m_event;
    EntityPtr m_entity;
    DetailActionTypes m_actionTypes;
    QMap<DetailActionType, LFDetailActionPtr> m_actions;
    DetailActionTypes m_runningTypes;
};

} // namespace qh
