#pragma once

#include "database/sql/LFSQLGenerator.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"

namespace qh {

/// One way to narrow a data list: what it is called, which column it restricts, and its present value.
class KVQFilterOptionModel {
public:
    virtual ~KVQFilterOptionModel() = default;

    LFLocalizationAndAccessibility filterLocalizationAndAccessibility;
    QString iconImagePath;
    QString iconSelectedImagePath;
    /// The list's column; without one the filter restricts nothing.
    MaybeText columnAlias;
    /// The query key by which a route chooses the filter, if it can.
    MaybeText parameterName;
    /// The chosen oid, or true for a filter that is simply on. Null while it is not applied.
    Value value;

    QString filterDisplayName() const { return filterLocalizationAndAccessibility.localizedString.value_or(QString()); }
    /// By default the column must equal the value.
    virtual std::optional<LFSQLColumnPredicate> predicateWithColumn(const LFSQLColumn &column) const;

protected:
    KVQFilterOptionModel(LFLocalizationAndAccessibility name, QString iconImagePath, QString iconSelectedImagePath);
};

/// A filter whose value is picked from a list.
class KVQSelectionListFilterOptionModel : public KVQFilterOptionModel {
public:
    /// Selects the values.
    virtual LFSQLGenerator sqlGenerator() const = 0;

protected:
    using KVQFilterOptionModel::KVQFilterOptionModel;
};

struct KVQFullFilterOptionModel : KVQFilterOptionModel {
    KVQFullFilterOptionModel();
};

struct KVQBookmarkedFilterOptionModel : KVQFilterOptionModel {
    KVQBookmarkedFilterOptionModel();
    std::optional<LFSQLColumnPredicate> predicateWithColumn(const LFSQLColumn &column) const override;
};

/// Offers every track.
struct KVQTrackFilterOptionModel : KVQSelectionListFilterOptionModel {
    KVQTrackFilterOptionModel();
    LFSQLGenerator sqlGenerator() const override;
};

/// Offers the people who present a session and whom the user may see.
struct KVQSpeakerFilterOptionModel : KVQSelectionListFilterOptionModel {
    KVQSpeakerFilterOptionModel();
    LFSQLGenerator sqlGenerator() const override;
};

/// Offers the tags of sessions.
struct KVQTagFilterOptionModel : KVQSelectionListFilterOptionModel {
    KVQTagFilterOptionModel();
    LFSQLGenerator sqlGenerator() const override;
};

} // namespace qh
