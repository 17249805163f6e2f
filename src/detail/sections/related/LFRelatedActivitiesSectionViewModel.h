#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

class Activity;

/// The sessions that are related to the page's record, by their start.
class LFRelatedActivitiesSectionViewModel : public LFRelatedSectionViewModel {
public:
    using LFRelatedSectionViewModel::LFRelatedSectionViewModel;

    QString uniqueIdentifier() const override { return u"RelatedSessionsSection"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

protected:
    virtual QList<std::shared_ptr<Activity>> sessionsInDatabase(KVQDatabase &db) const;
    /// Differs by section, so that one session can be a row of two.
    virtual QString rowTypeName() const { return u"LFRelatedActivityCellViewModel"_s; }

    Entities relatedItemsInDatabase(KVQDatabase &db) const final;
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const final;
};

/// The sessions that a person presents.
class LFRelatedActivitiesPersonSectionViewModel : public LFRelatedActivitiesSectionViewModel {
public:
    using LFRelatedActivitiesSectionViewModel::LFRelatedActivitiesSectionViewModel;

    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
};

/// The parts of a session.
class LFSubsessionsSectionViewModel : public LFRelatedActivitiesSectionViewModel {
public:
    using LFRelatedActivitiesSectionViewModel::LFRelatedActivitiesSectionViewModel;

    QString uniqueIdentifier() const override { return u"SubsessionsSection"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;

protected:
    QList<std::shared_ptr<Activity>> sessionsInDatabase(KVQDatabase &db) const override;
    QString rowTypeName() const override { return u"LFSubsessionCellViewModel"_s; }
};

} // namespace qh
