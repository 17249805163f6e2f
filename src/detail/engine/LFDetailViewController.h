/*
 * Declares the controller that stands between a detail view model, a collection view and its
 * layout. These talk to it through privately inherited interfaces, so that other code can't use it
 * as a data source or delegate. The answers about rows draw on one container, which takes in
 * changes only when the view model announces them. Sizes are cached beside the rows and depend on
 * the widths remembered at the end of the class.
 */
#pragma once

#include "detail/engine/LFDetailViewModel.h"
#include "detail/layout/LFDetailLayout.h"
#include "kit/scrolling/CollectionView.h"
#include "navigation/screens/KVQViewController.h"

#include <map>

namespace qh {

class LFDetailGenericHeaderView;

/// The screen of every page that is made of sections.
class LFDetailViewController : public KVQViewController,
                               private CollectionViewDataSource,
                               private CollectionViewDelegate,
                               private LFDataSourceContainerDatasource,
                               private LFDetailLayoutDelegate {
public:
    /// The view model has been initialized.
    explicit LFDetailViewController(std::shared_ptr<LFDetailViewModel> viewModel);
    // Defined in the .cpp, where LFDetailGenericHeaderView is a complete type; the unique_ptr to
    // it could not be destroyed with the forward declaration alone.
    ~LFDetailViewController() override;

    LFDetailViewModel &viewModel() const { return *m_viewModel; }
    /// Null until the view has loaded.
    CollectionView *collectionView() const { return m_collectionView; }

    // Each scrolls it to the top, as far as the page allows.
    void revealCellViewModel(const LFDetailCellViewModel &row);
    void revealSectionViewModel(const LFDetailSectionViewModel &section);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void configureCollectionView();
    void viewModelDidChange();
    void updateCover();
    void applyResult(const LFDetailViewResult &result);
    void resizeRow(LFDetailCellViewModel &row);

    LFDetailCellViewModelPtr rowAt(IndexPath indexPath) const;
    LFDetailSectionViewModelPtr sectionAt(int index) const;
    // Looks in the container's cache first and does not compare widths, so sectionContents has to
    // clear the cache for a new width before this is called.
    QSize sizeForItem(IndexPath indexPath, int width);
    std::optional<int> heightForHeader(const LFDetailSectionViewModel &section, int width);

    // Both counts come from the container and not from the sections, whose rows are already
    // replaced when the result that tells of it arrives.
    int numberOfSections(CollectionView &) override { return m_container.numberOfSections(); }
    int numberOfItems(CollectionView &, int section) override { return m_container.numberOfItemsInSection(section); }
    Cell *cellForItem(CollectionView &, IndexPath indexPath) override;
    QWidget *viewForSupplementaryElement(CollectionView &, const QString &kind, IndexPath indexPath) override;
    bool shouldSelectItem(CollectionView &, IndexPath indexPath) override;
    void didSelectItem(CollectionView &, IndexPath indexPath) override;
    LFDataSourceSectionPtr sectionForItem(const LFDataSourceItemPtr &item) override;
    bool isItemBeforeItem(const LFDataSourceItem &first, const LFDataSourceItem &second) const override;
    bool isSectionBeforeSection(const LFDataSourceSection &first, const LFDataSourceSection &second) const override;
    QList<DetailLayoutSection::Content> sectionContents(int width) override;

    // Keeps the page's data alive. The view model points back through a QPointer, so the two do
    // not hold each other.
    const std::shared_ptr<LFDetailViewModel> m_viewModel;
    LFDetailReusableViewTypeMap m_typeMap;
    LFDataSourceContainer m_container;
    CollectionView *m_collectionView = nullptr;
    // Null while nothing covers the page.
    QPointer<QWidget> m_cover;
    // One cell for each kind of row, made when that kind is first measured.
    std::map<QString, std::unique_ptr<LFDetailCellView>> m_sizingCells;
    std::unique_ptr<LFDetailGenericHeaderView> m_sizingHeader;
    /// The width that the container's cached sizes hold for.
    int m_measuredWidth = 0;
    /// The width that the cells in view were configured for.
    int m_cellWidth = 0;
};

} // namespace qh
