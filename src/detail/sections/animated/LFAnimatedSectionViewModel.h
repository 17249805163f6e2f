#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"
#include "platform/Text.h"

namespace qh {

/// How much a tap or a long press changes a demo row's height.
inline constexpr qreal kAnimatedCellViewModel_viewModelHeight = 44;
inline constexpr qreal kAnimatedCellViewModel_borderWidth = 1;

/// A row of the demo section, whose height the user changes.
class LFAnimatedCellViewModel : public LFDetailCellViewModel {
public:
    static inline const QString kTypeName = u"LFAnimatedCellViewModel"_s;

    explicit LFAnimatedCellViewModel(QString uniqueIdentifier = {}) : m_uniqueIdentifier(std::move(uniqueIdentifier)) {}

    QString typeName() const override { return kTypeName; }
    QString uniqueIdentifier() const override { return m_uniqueIdentifier; }
    void setUniqueIdentifier(const QString &identifier) { m_uniqueIdentifier = identifier; }
    bool isBefore(const LFDetailCellViewModel &other) const override {
        return m_uniqueIdentifier < other.uniqueIdentifier();
    }

    /// Of the row's content.
    qreal height = 100;

private:
    QString m_uniqueIdentifier;
};

/// Measured by its layout, which follows the height.
class LFAnimatedAutolayoutCellViewModel : public LFAnimatedCellViewModel {
public:
    static inline const QString kTypeName = u"LFAnimatedAutolayoutCellViewModel"_s;
    using LFAnimatedCellViewModel::LFAnimatedCellViewModel;
    QString typeName() const override { return kTypeName; }
};

/// Measured by its cell's answer for its width.
class LFanimatedResizeMaskCellViewModel : public LFAnimatedCellViewModel {
public:
    static inline const QString kTypeName = u"LFanimatedResizeMaskCellViewModel"_s;
    using LFAnimatedCellViewModel::LFAnimatedCellViewModel;
    QString typeName() const override { return kTypeName; }
};

/// A section for trying out how a page resizes its rows: each row grows and shrinks at a tap, in colours that show its
/// parts. No page lists it.
class LFAnimatedSectionViewModel : public LFDetailSectionViewModel {
public:
    using LFDetailSectionViewModel::LFDetailSectionViewModel;

    QString uniqueIdentifier() const override { return u"LFAnimatedSectionViewModel"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    /// The same two rows at every load, so that their heights outlast it.
    RowMaker loadData() override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

private:
    LFDetailCellViewModels m_rows;
};

} // namespace qh
