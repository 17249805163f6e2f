#pragma once

#include "lists/data_list/KVQDataListModel.h"
#include "lists/data_list/LFDataSourceContainer.h"

#include <compare>

namespace qh {

/// The reuse identifier of `KVQDataListSectionHeaderView`, which every data list knows.
inline const QString kGenericHeaderViewNibName = u"KVQDataListSectionHeaderView"_s;

/// A row or a section of a data list.
class KVQDataListItemViewModel {
public:
    virtual ~KVQDataListItemViewModel() = default;

    /// What the cell or header view that shows it is registered under.
    const QString &reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

private:
    QString m_reuseIdentifier;
};

class KVQDataListSectionItemViewModel;
using DataListRowPtr = std::shared_ptr<KVQDataListSectionItemViewModel>;
using DataListRows = QList<DataListRowPtr>;

struct KVQDataListSectionItemViewModelDelegate : Delegate {
    /// What the row shows has changed. Called on the main thread.
    virtual void sectionItemViewModelDidChange(KVQDataListSectionItemViewModel &) {}
};

/// A row. It is made and compared on a worker, and belongs to the main thread from then on.
class KVQDataListSectionItemViewModel : public KVQDataListItemViewModel,
                                        public LFDataSourceItem,
                                        public std::enable_shared_from_this<KVQDataListSectionItemViewModel> {
public:
    QString uniqueIdentifier() const override { return m_uniqueIdentifier; }
    void setUniqueIdentifier(const QString &identifier) { m_uniqueIdentifier = identifier; }
    void setDelegate(KVQDataListSectionItemViewModelDelegate *delegate) { m_delegate = delegate; }

    /// Against another row of the same list. It must agree with the query's order: see `compareNoCase`.
    virtual std::weak_ordering compare(const KVQDataListSectionItemViewModel &other) const;

    /// Hands each column to `setValueForAlias`, transformed where it has a transform.
    void updateWithDictionary(const Value::Object &columns, const ItemTransforms &transforms);
    /// The next page starts from the last row's value for the first sort column. Null stands for NULL.
    virtual Value valueForAlias(const QString & /*alias*/) const { return {}; }

    /// Has the cell that shows the row refreshed. It may be called on any thread.
    void notifyDidChange();

protected:
    /// The value is never null.
    virtual void setValueForAlias(const QString & /*alias*/, const Value &) {}

private:
    QString m_uniqueIdentifier;
    DelegateRef<KVQDataListSectionItemViewModelDelegate> m_delegate;
};

/// A section. Without a reuse identifier it has no header.
class KVQDataListSectionViewModel : public KVQDataListItemViewModel, public LFDataSourceSection {
public:
    QString uniqueIdentifier() const override { return {}; }
    bool shouldContainItem(const LFDataSourceItem &item) const final;

    /// The header's text.
    virtual QString sectionName() const { return {}; }
    virtual bool itemIsInSection(const KVQDataListSectionItemViewModel &) const { return true; }
    /// Against another section of the same list. Equivalent ones stand in the order in which their rows came.
    virtual std::weak_ordering compare(const KVQDataListSectionViewModel &other) const;
};

using DataListSectionPtr = std::shared_ptr<KVQDataListSectionViewModel>;

} // namespace qh
