#pragma once

#include "lists/data_list/KVQDataListItemViewModel.h"
#include "views/KVQSectionHeaderView.h"

/// \file
/// The views that a data list shows its rows, its sections and its emptiness with.

namespace qh {

class ImageView;
class Label;

/// What a data list's cell derives from, besides `Cell` or `TableCell`.
class KVQDataListCell {
public:
    virtual ~KVQDataListCell() = default;

    /// Null when the row is of another class.
    template <class Row = KVQDataListSectionItemViewModel>
    std::shared_ptr<Row> viewModel() const {
        return std::dynamic_pointer_cast<Row>(m_viewModel);
    }
    void setViewModel(DataListRowPtr viewModel);
    /// Called with every new row, and whenever that changes.
    virtual void refreshViews() = 0;

private:
    DataListRowPtr m_viewModel;
};

/// What a data list's header view derives from, besides `Cell`.
struct KVQDataListSectionHeaderViewProtocol {
    virtual ~KVQDataListSectionHeaderViewProtocol() = default;
    virtual void setViewModel(const DataListSectionPtr &viewModel) = 0;
};

/// The standard band, of one colour, with the section's name.
class KVQDataListSectionHeaderView : public KVQSectionTitleExtendedLabel, public KVQDataListSectionHeaderViewProtocol {
public:
    explicit KVQDataListSectionHeaderView(QWidget *parent = nullptr);

    void setViewModel(const DataListSectionPtr &viewModel) override;
};

/// A picture over a message, in place of a list without rows. At first it has no picture, and a general message.
class KVQDataListEmptyStateView : public View {
public:
    explicit KVQDataListEmptyStateView(QWidget *parent = nullptr);

    ImageView *imageView() const { return m_imageView; }
    Label *messageLabel() const { return m_messageLabel; }

private:
    ImageView *m_imageView;
    Label *m_messageLabel;
};

} // namespace qh
