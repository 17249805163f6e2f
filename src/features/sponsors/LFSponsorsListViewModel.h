#pragma once

#include "lists/data_list/KVQDataListViewModel.h"
#include "navigation/routes/LFURLIntent.h"

namespace qh {

inline const QString kSponsorCell = u"sponsorCell"_s;
/// The layout of a sponsor without a place to name.
inline const QString kSponsorCellNoLocation = u"sponsorCellNoLocation"_s;

/// The organizations that sponsor the event and that the user may see, by level and then by name.
struct LFSponsorsListModel : KVQDataListModel {
    LFSponsorsListModel();
    LFSQLOrderByTerms orderingTermsForDirection(PagingDirection direction) const override;
};

/// One sponsor. Its unique identifier is the organization's oid; what it lacks is empty.
struct LFSponsorItemViewModel : KVQDataListSectionItemViewModel {
    explicit LFSponsorItemViewModel(const Value::Object &columns);

    QString sponsorName;
    QString photoUrl;
    QString location;
    QString sponsorshipLevelOid;
    QString sponsorshipLevelName;

    /// Opens the organization's page.
    std::optional<LFURLIntent> intent() const;
    /// By name alone, since it is compared only within its level.
    std::weak_ordering compare(const KVQDataListSectionItemViewModel &other) const override;
};

/// The sponsors of one level, or all those without one.
class LFSponsorshipLevelSectionViewModel : public KVQDataListSectionViewModel {
public:
    explicit LFSponsorshipLevelSectionViewModel(const LFSponsorItemViewModel &sponsor);

    QString uniqueIdentifier() const override { return m_sponsorshipLevelOid; }
    QString sectionName() const override { return m_sponsorshipLevelName; }
    bool itemIsInSection(const KVQDataListSectionItemViewModel &row) const override;
    /// Levels keep the query's order, ahead of the sponsors without one.
    std::weak_ordering compare(const KVQDataListSectionViewModel &other) const override;

private:
    const QString m_sponsorshipLevelOid;
    const QString m_sponsorshipLevelName;
};

class LFSponsorsListViewModel : public KVQDataListViewModel {
public:
    explicit LFSponsorsListViewModel(KVQDatabaseQueue dbQueue);

    /// The rows have no order across levels, so none of them could anchor a page.
    ListMode listMode() const override { return ListMode::Unbounded; }
    LFDataSourceSectionPtr sectionForItem(const LFDataSourceItemPtr &item) override;

protected:
    DataListRowPtr sectionItemViewModelWithResultDictionary(const Value::Object &columns) const override;
};

} // namespace qh
