#pragma once

#include "database/LFUserAggregateDataObject.h"

namespace qh {

/// The stars that the user gave a session.
class Rating : public Entity<Rating, LFUserAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// A new, unsaved rating.
    static Ptr createRatingWithTableName(const QString &tableName, const QString &entityOid, int value);
    static Ptr ratingWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db);
    /// Changes a rating that is still waiting for its upload. One that the server holds is deleted and made anew.
    static Ptr saveRatingWithTableName(const QString &tableName, const QString &entityOid, int value, KVQDatabase &db);

    std::optional<int> rating;
    MaybeText entityTableName;
    MaybeText entityRecordOid;

    MaybeText fakeShareClassName() const override { return u"Rating"_s; }
    Value lf_JSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;
};

} // namespace qh
