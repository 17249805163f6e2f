#pragma once

#include "detail/engine/LFDetailViewModel.h"

/// \file
/// The pages of the records that an event's guide is made of.
namespace qh {

class KVQUrlMap;

/// Leads the detail routes of sessions, people, free-form pages, places and attendees to their pages.
void addEntityPageRoutes(KVQUrlMap &map);

/// What the pages of the organiser's own records have in common.
class LFEntityDetailViewModel : public LFDetailViewModel {
public:
    using LFDetailViewModel::LFDetailViewModel;

    /// The share button, where the event allows sharing.
    BarButtonItems navigationBarItems() override;

protected:
    QString titleForEntity(const LFEntity &entity) const override;
};

class LFSessionDetailViewModel : public LFEntityDetailViewModel {
public:
    LFSessionDetailViewModel(std::shared_ptr<Event> event, const QString &oid);

    std::optional<GameTrigger> triggerNameForDetailView() const override { return GameTrigger::ViewSessionDetail; }
};

class LFPersonDetailViewModel : public LFEntityDetailViewModel {
public:
    LFPersonDetailViewModel(std::shared_ptr<Event> event, const QString &oid);

    std::optional<GameTrigger> triggerNameForDetailView() const override { return GameTrigger::ViewSpeakerDetail; }
};

class LFPageDetailViewModel : public LFEntityDetailViewModel {
public:
    LFPageDetailViewModel(std::shared_ptr<Event> event, const QString &oid);
};

class LFGeoMapDetailViewModel : public LFEntityDetailViewModel {
public:
    LFGeoMapDetailViewModel(std::shared_ptr<Event> event, const QString &oid);
};

class LFAttendeeDetailViewModel : public LFDetailViewModel {
public:
    LFAttendeeDetailViewModel(std::shared_ptr<Event> event, const QString &oid);

    /// Also on the user's own page: the game counts the user's own profile in its editor.
    std::optional<GameTrigger> triggerNameForDetailView() const override { return GameTrigger::ViewAttendeeProfile; }

protected:
    QString titleForEntity(const LFEntity &entity) const override;
};

} // namespace qh
