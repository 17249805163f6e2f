#pragma once

#include "kit/Image.h"
#include "lists/data_list/KVQDataListItemViewModel.h"

/// \file
/// The rows of the lists that a filter's value is picked from.

namespace qh {

/// The columns of those lists.
namespace filterAlias {
inline const QString kOid = u"oid"_s;
inline const QString kTitle = u"title"_s;
inline const QString kTrackColor = u"track_color"_s;
inline const QString kDisplayName = u"displayName"_s;
inline const QString kFirstName = u"firstName"_s;
inline const QString kLastName = u"lastName"_s;
inline const QString kSuffix = u"suffix"_s;
inline const QString kSortDisplayFirstName = u"sortDisplayFirstName"_s;
inline const QString kSortDisplayLastName = u"sortDisplayLastName"_s;
inline const QString kAssetUrl = u"assetUrl"_s;
inline const QString kAssetPath = u"assetPath"_s;
} // namespace filterAlias

inline const QString kListFilterOptionValueCell = u"KVQListFilterOptionValueCell"_s;
inline const QString kListFilterOptionValueWithSmallImageCell = u"KVQListFilterOptionWithSmallImageViewCell"_s;
inline const QString kListFilterOptionValueWithImageCell = u"KVQListFilterOptionWithImageViewCell"_s;

/// A value that is only a title, such as a tag. Its unique identifier is its oid.
class KVQListFilterOptionValueItemViewModel : public KVQDataListSectionItemViewModel {
public:
    explicit KVQListFilterOptionValueItemViewModel(Value::Object columns);

    bool isSelected = false;

    virtual QString title() const { return text(filterAlias::kTitle).value_or(QString()); }
    /// The null image while there is none on the device.
    virtual Image localAssetImage() const { return {}; }
    /// Tells the delegate once the picture is there.
    virtual void fetchRemoteAssetImage() {}

    std::weak_ordering compare(const KVQDataListSectionItemViewModel &other) const override;
    Value valueForAlias(const QString &alias) const override { return m_columns.value(alias); }

protected:
    MaybeText text(const QString &alias) const { return valueForAlias(alias).asText(); }

private:
    const Value::Object m_columns;
};

/// A track, with a dot in its colour.
class KVQTrackFilterOptionValueItemViewModel : public KVQListFilterOptionValueItemViewModel {
public:
    static constexpr int kDotSize = 12;

    explicit KVQTrackFilterOptionValueItemViewModel(Value::Object columns);

    Image localAssetImage() const override;
};

/// A speaker, with a portrait.
class KVQSpeakerOptionItemViewModel : public KVQListFilterOptionValueItemViewModel {
public:
    explicit KVQSpeakerOptionItemViewModel(Value::Object columns);

    QString title() const override;
    Image localAssetImage() const override;
    void fetchRemoteAssetImage() override;

private:
    MaybeText scaledPath(const QString &alias) const;
};

/// The columns that the values are sorted by, of which each list has some. Query and rows both go by this.
const QStringList &filterValueSortAliases();

} // namespace qh
