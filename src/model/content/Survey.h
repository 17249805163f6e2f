#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

inline const QString kSurveyTypePolling = u"POLLING"_s;
inline const QString kSurveyTypeStandard = u"STANDARD"_s;
inline const QString kSurveyTypeSimple = u"SIMPLE"_s;

/// A survey or live poll, with the rules that say on whose pages it is offered.
class Survey : public Entity<Survey, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    // The finders that take no connection go through the current event's queue.
    static QList<qint64> allSurveyIds();
    /// Takes the number, or its text from a route.
    static Ptr findBySurveyId(const Value &surveyId);
    /// Those of the type that are ready for launch.
    static List surveysOfType(const QString &type, KVQDatabase &db);
    /// Those whose rules match the entity, in sequence. Without live polling, neither type nor readiness is tested.
    static List surveysForEntity(const LFEntity &entity, const QString &type, KVQDatabase &db);
    static List surveysForEntity(const LFEntity &entity, const QString &type);

    /// The survey's id in the polling service.
    std::optional<qint64> tavixSurveyId;
    MaybeText name;
    /// The rules, as JSON.
    MaybeText relatedEntities;
    MaybeText surveyType;
    MaybeText caption;
    std::optional<QDateTime> publishedAt;
    std::optional<QDateTime> endAt;
    std::optional<qint64> sequenceNumber;

    /// Null when the rules are no JSON.
    Value relatedEntitiesDictionary() const;
    /// Whether the selected event has the feature that this type needs.
    bool isEnabled() const;
    /// Whether it has opened and not yet closed. One without an end stays open.
    bool isLive() const;
    bool isReadyForLaunch() const { return isEnabled() && isLive(); }
};

} // namespace qh
