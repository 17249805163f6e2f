#pragma once

#include "cards/cells/KVQCardViewCell.h"
#include "database/stores/Lead.h"
#include "kit/scrolling/Changeset.h"
#include "lists/table_list/KVQTableViewModel.h"

namespace qh {

class ImageView;
class KVQLeadsListViewController;

/// What a row shows of one lead.
class KVQLeadItem : public KVQTableItem {
public:
    static std::shared_ptr<KVQLeadItem> leadItemWithLead(const Lead &lead);

    QString title;
    QString leadStatus;
    bool isUploaded = false;
    /// The lead service refused its last upload; the status says why.
    bool isRefused = false;
    /// The lead's record identifier.
    QString managedObjectURI;
    MaybeText leadOid;
    /// What the rows are ordered by, newest first.
    std::optional<QDateTime> scannedAt;
};
using KVQLeadItemPtr = std::shared_ptr<KVQLeadItem>;

/// A lead as a card: whether it has reached the lead service, what the badge said or whom it matched, and its state.
class KVQLeadCardCell : public KVQCardViewCell {
public:
    static QString reuseIdentifier() { return u"KVQLeadCardCell"_s; }
    static constexpr int kIconSize = 50;

    KVQLeadCardCell();
    void configure(const KVQLeadItem &item);

    Label *leadTitleLabel() const { return m_leadTitleLabel; }
    Label *leadStatusLabel() const { return m_leadStatusLabel; }

private:
    ImageView *m_leadStatusIcon;
    Label *m_leadTitleLabel;
    Label *m_leadStatusLabel;
};

/// The leads of one submit URL, newest scan first. It follows the lead store: rows come, change and go as leads are
/// saved, matched and uploaded in the background.
class KVQLeadsListModel : public KVQTableViewModel {
public:
    KVQLeadsListModel();

    /// The filter; absent matches only leads without one.
    MaybeText submitUrl;

    void loadData() override;
    MaybeText leadOidForIndexPath(IndexPath indexPath) const;
    void configureCell(KVQLeadCardCell &cell, IndexPath indexPath) const;
    QList<KVQLeadItemPtr> leads() const;

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    /// The rows of one load, and how they differ from those of the load before, worked out on the lead queue.
    struct Load {
        KVQTableItems rows;
        Changeset changes;
        /// The load that the changes start from.
        std::uint64_t since = 0;
    };
    struct LastLoad {
        KVQTableItems rows;
        std::uint64_t generation = 0;
        MaybeText filter;
        /// The store's count of changes before the rows were read.
        quint64 changeCount = 0;
    };
    void apply(const Load &load, std::uint64_t generation);

    bool m_hasLoaded = false;
    /// A reply to an earlier load that comes late is dropped.
    std::uint64_t m_generation = 0;
    /// The load that the table shows.
    std::uint64_t m_shownGeneration = 0;
    /// Touched on the lead queue only.
    std::shared_ptr<LastLoad> m_lastLoad = std::make_shared<LastLoad>();
    /// The rows that the table showed before the last load, for the next load to let go.
    KVQTableItems m_retiredRows;
};

} // namespace qh
