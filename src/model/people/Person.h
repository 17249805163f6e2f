#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"
#include "model/people/KVQContactable.h"

namespace qh {

class Organization;

/// A speaker, or another person whom the organiser lists. Relations: "organization", "mainAsset", "relatedActivities".
class Person : public Entity<Person, LFSyncAggregateDataObject>,
               public ListedContactable,
               public KVQDisplayable,
               public KVQShareable,
               public KVQSurveyMetadata,
               public KVQGalleryDataSourceProtocol,
               public LFEntityHTMLDescribable,
               public LFActivityRelation,
               public LFMainAssetDisplayable,
               public LFSocialSharable {
public:
    static const EntityClass &entityClass();
    /// The sessions that the person takes part in.
    static QList<std::shared_ptr<Activity>> activitiesRelatedToEntityWithOid(const QString &oid, KVQDatabase &db);

    MaybeText organizationOid;
    /// HTML.
    MaybeText bio;
    /// The name as the organiser wants it shown; may be blank.
    MaybeText displayName;

    std::shared_ptr<Organization> organization() const;
    std::shared_ptr<Asset> mainAsset() const override;
    QList<std::shared_ptr<Activity>> relatedActivities() const override;

    /// The display name, or else the name's parts.
    QString formattedDisplayName() const;
    /// The company as entered, or else the name of the loaded organization.
    MaybeText companyString() const;
    MaybeText titleAndCompanyString() const;

    MaybeText displayableName() const override { return formattedDisplayName(); }
    MaybeText contactDisplayName() const override { return displayName; }
    MaybeText htmlDescription() const override { return bio; }
    bool hasSocialShareLinks() const override { return hasSocialProfile(); }
    QString remoteEntityName() const override { return u"person"_s; }
    Value::Object surveyMetadata() const override;
};

} // namespace qh
