#pragma once

#include "detail/engine/DetailSubject.h"
#include "detail/engine/LFDetailCellViewModel.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/layout/DetailLayoutSection.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"

#include <QPointer>
#include <functional>

namespace qh {

/// What a load changed on a page.
struct LFDetailViewResult {
    LFDetailCellViewModels changedCellViewModels;
    LFDetailCellViewModels removedCellViewModels;

    void appendResult(const LFDetailViewResult &other);
};

/// One section of a detail page; it is shown only while it has rows. Make it with `std::make_shared`.
/// Everything but `loadData` and `subject` belongs to the main thread.
class LFDetailSectionViewModel : public LFDataSourceSection,
                                 public std::enable_shared_from_this<LFDetailSectionViewModel> {
public:
    /// Turns what a load has read into all the rows that the section has now. It runs on the main thread, and may
    /// capture `this`.
    using RowMaker = std::function<LFDetailCellViewModels()>;

    explicit LFDetailSectionViewModel(DetailSubject subject) : m_subject(std::move(subject)) {}

    const DetailSubject &subject() const { return m_subject; }

    /// Reads what the section shows, on a worker.
    virtual RowMaker loadData() = 0;
    /// Adds the cell of every kind of row that the section can have.
    virtual void registerCells(LFDetailReusableViewTypeMap &map) const = 0;

    /// The section's title. Without a text the section has no header.
    virtual LFLocalizationAndAccessibility localizationAndAccessibility() const { return {}; }
    QString name() const { return localizationAndAccessibility().localizedString.value_or(QString()); }
    virtual LFDetailLayoutSectionLayout sectionLayout() const { return LFDetailLayoutSectionLayout::Rows; }
    bool shouldContainItem(const LFDataSourceItem &item) const override;

    const LFDetailCellViewModels &cellViewModels() const { return m_cellViewModels; }
    /// Takes these rows in place of the present ones. Those whose identifier is gone count as removed.
    LFDetailViewResult replaceRows(const LFDetailCellViewModels &rows);
    /// For a section whose rows change between loads: `didLoadResult.notify(replaceRows(rows))`.
    Signal<LFDetailViewResult> didLoadResult;

    ViewController *presentationDelegate() const;
    void setPresentationDelegate(ViewController *controller);

private:
    const DetailSubject m_subject;
    LFDetailCellViewModels m_cellViewModels;
    QPointer<QObject> m_presentationDelegate;
};

using LFDetailSectionViewModelPtr = std::shared_ptr<LFDetailSectionViewModel>;

/// A section with a row for each record that is related to the page's. A row outlives reloads, and so keeps its state.
class LFRelatedSectionViewModel : public LFDetailSectionViewModel {
public:
    using LFDetailSectionViewModel::LFDetailSectionViewModel;

    /// Sections that can share a page override it.
    QString uniqueIdentifier() const override;
    RowMaker loadData() override;

protected:
    using Entities = QList<std::shared_ptr<LFEntity>>;
    using RowPtr = std::shared_ptr<LFRelatedCellViewModel>;

    /// Runs on a worker.
    virtual Entities relatedItemsInDatabase(KVQDatabase &db) const = 0;
    virtual RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const = 0;

private:
    LFDetailCellViewModels rowsForEntities(const Entities &entities) const;
};

} // namespace qh
