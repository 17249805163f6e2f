#pragma once

#include "platform/Value.h"

// What screens ask of a record whose class they do not know: `dynamic_cast<const KVQDisplayable *>(entity.get())`.

namespace qh {

class Activity;
class Asset;

/// Has a name to show.
struct KVQDisplayable {
    virtual ~KVQDisplayable() = default;
    virtual MaybeText displayableName() const = 0;
};

/// Has a public link.
struct KVQShareable {
    virtual ~KVQShareable() = default;
    /// What the link calls this kind of record.
    virtual QString remoteEntityName() const = 0;
};

/// Can be the subject of a survey.
struct KVQSurveyMetadata {
    virtual ~KVQSurveyMetadata() = default;
    /// "entityOid", "capturedName" and "entityType"; one without a value is left out.
    virtual Value::Object surveyMetadata() const = 0;

protected:
    static Value::Object makeSurveyMetadata(const MaybeText &oid, const MaybeText &name, const QString &type) {
        Value::Object metadata{{u"entityOid"_s, oid}, {u"capturedName"_s, name}, {u"entityType"_s, type}};
        metadata.removeIf([](Value::Object::iterator entry) { return entry->isNull(); });
        return metadata;
    }
};

/// Marks a record that has a photo gallery, found by its table name and oid.
struct KVQGalleryDataSourceProtocol {
    virtual ~KVQGalleryDataSourceProtocol() = default;
};

struct LFEntityHTMLDescribable {
    virtual ~LFEntityHTMLDescribable() = default;
    virtual MaybeText htmlDescription() const = 0;
};

struct LFMainAssetDisplayable {
    virtual ~LFMainAssetDisplayable() = default;
    /// Null until the relation "mainAsset" has been loaded.
    virtual std::shared_ptr<Asset> mainAsset() const = 0;
};

struct LFActivityRelation {
    virtual ~LFActivityRelation() = default;
    /// Empty until the relation "relatedActivities" has been loaded.
    virtual QList<std::shared_ptr<Activity>> relatedActivities() const = 0;
};

/// Opens something when tapped.
struct LFLaunchable {
    virtual ~LFLaunchable() = default;
    /// A route or a web address.
    virtual MaybeText launchUrl() const = 0;
    /// Another application's URL, to try first.
    virtual MaybeText launchAppUrl() const { return {}; }
};

} // namespace qh
