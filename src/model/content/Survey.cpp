/*
 * Selects the surveys to offer for an entity and judges whether a survey may run. surveysForEntity
 * loads candidates, drops those whose JSON rules do not match, and sorts the rest. A rule names a
 * collection and may narrow it by oid or tag, which RuleMatcher tests on the same connection as
 * the survey query. Type and event features decide isEnabled, the clock decides isLive, and a
 * survey is ready for launch when both hold.
 */
#include "model/content/Survey.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/schedule/Tag.h"
#include "platform/Clock.h"

namespace qh {

namespace {

/// Tests rules against one entity.
class RuleMatcher {
public:
    // Keeps references only, so the entity and the connection must outlive the matcher.
    RuleMatcher(const LFEntity &entity, KVQDatabase &db) : m_entity(entity), m_db(db) {}

    bool matchesAny(const Value &rules) {
        return std::ranges::any_of(rules.toArray(), [this](const Value &rule) { return matchesRule(rule); });
    }

private:
    bool matchesRule(const Value &rule) {
        if (rule["collection"] != m_entity.objectClass().name())
            return false;
        const Value filters = rule["filter"];
        // A rule without a filter covers the whole collection, while an empty filter array covers
        // nothing, since any_of over no elements is false.
        return filters.isNull() ||
               std::ranges::any_of(filters.toArray(), [this](const Value &filter) { return matchesFilter(filter); });
    }

    bool matchesFilter(const Value &filter) {
        // Both tests below need an oid, and hasTag dereferences it unchecked. An entity without
        // one can match only a rule that has no filter.
        if (!m_entity.oid)
            return false;
        const Value byField = filter["byField"];
        // An oid match returns at once, before any tags are loaded. No field name other than oid
        // is recognised.
        if (byField["name"] == "oid" && byField["matchValue"].toTextList().contains(*m_entity.oid))
            return true;
        return std::ranges::any_of(filter["byTagName"]["any"].toTextList(),
                                   [this](const QString &name) { return hasTag(name); });
    }

    bool hasTag(const QString &name) {
        // Tags are loaded on first need and kept, so a matcher that tests many surveys queries
        // them at most once.
        if (!m_tags)
            m_tags = Tag::objectsForEntityTableName(m_entity.dbTableName(), *m_entity.oid, m_db);
        return std::ranges::any_of(*m_tags, [&](const Tag::Ptr &tag) { return tag->name == name; });
    }

    const LFEntity &m_entity;
    KVQDatabase &m_db;
    std::optional<Tag::List> m_tags;
};

bool comesBefore(const Survey::Ptr &first, const Survey::Ptr &second) {
    // Numbered surveys come first in ascending order: 2, none, 1 sorts to 1, 2, none. Two without
    // a number compare equal, and the stable sort keeps their order.
    return first->sequenceNumber && (!second->sequenceNumber || *first->sequenceNumber < *second->sequenceNumber);
}

} // namespace

const EntityClass &Survey::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Survey>("surveys",
                         {
                             number("tavixSurveyId", "tavix_survey_id", &Survey::tavixSurveyId),
                             text("name", "name", &Survey::name),
                             text("relatedEntities", "related_entities", &Survey::relatedEntities),
                             text("surveyType", "survey_type", &Survey::surveyType),
                             text("caption", "caption", &Survey::caption),
                             databaseDate("publishedAt", "published_at", &Survey::publishedAt),
                             databaseDate("endAt", "end_at", &Survey::endAt),
                             number("sequenceNumber", "sequence_number", &Survey::sequenceNumber),
                         },
                         {.singularJSONName = "survey"});
    return description;
}

QList<qint64> Survey::allSurveyIds() {
    QList<qint64> ids;
    for (const Ptr &survey : allObjectsInDatabaseQueue(currentEventDatabaseQueue())) {
        if (survey->tavixSurveyId)
            ids.append(*survey->tavixSurveyId);
    }
    return ids;
}

Survey::Ptr Survey::findBySurveyId(const Value &surveyId) {
    if (surveyId.isNull())
        return nullptr;
    return findFirstInDatabaseQueue(currentEventDatabaseQueue(), {{"tavixSurveyId", surveyId}});
}

Survey::List Survey::surveysOfType(const QString &type, KVQDatabase &db) {
    List surveys = findObjectsInDatabase(db, {{"surveyType", type}});
    surveys.removeIf([](const Ptr &survey) { return !survey->isReadyForLaunch(); });
    return surveys;
}

Survey::List Survey::surveysForEntity(const LFEntity &entity, const QString &type, KVQDatabase &db) {
    List surveys = KVQFeatureFlags::pollingEnabled() ? surveysOfType(type, db) : allObjectsInDatabase(db);
    RuleMatcher matcher(entity, db);
    surveys.removeIf(
        [&](const Ptr &survey) { return !matcher.matchesAny(survey->relatedEntitiesDictionary()["rules"]); });
    std::stable_sort(surveys.begin(), surveys.end(), comesBefore);
    return surveys;
}

Survey::List Survey::surveysForEntity(const LFEntity &entity, const QString &type) {
    // One block holds the connection for the survey query and the tag lookup alike.
    return currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) { return surveysForEntity(entity, type, db); });
}

Value Survey::relatedEntitiesDictionary() const {
    return isNilOrEmpty(relatedEntities) ? Value() : objectFromJSONString(*relatedEntities);
}

bool Survey::isEnabled() const {
    // Simple surveys need no event. A type that is neither simple nor polling, a null one
    // included, depends on the native surveys feature.
    if (surveyType == kSurveyTypeSimple)
        return true;
    const Event::Ptr event = Event::selectedEvent();
    return event && (surveyType == kSurveyTypePolling ? event->pollingEnabled() : event->nativeSurveysEnabled());
}

bool Survey::isLive() const {
    // The time is read once, so both ends are tested against the same moment; a missing end
    // becomes that moment and passes. Both bounds are inclusive, and without publishedAt the
    // survey is not live.
    const QDateTime now = Clock::now();
    return publishedAt && now >= *publishedAt && now <= endAt.value_or(now);
}

} // namespace qh
