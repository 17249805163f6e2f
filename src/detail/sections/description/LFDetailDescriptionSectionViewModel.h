#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"
#include "platform/Text.h"

namespace qh {

/// A record's description, which the user may unfold.
class LFDetailDescriptionCellViewModel : public LFRelatedCellViewModel {
public:
    static inline const QString kTypeName = u"LFDetailDescriptionCellViewModel"_s;

    using LFRelatedCellViewModel::LFRelatedCellViewModel;

    QString typeName() const override { return kTypeName; }
    QString htmlDescription() const;

    bool isExpanded = false;
    /// Shows all of the text, and no button.
    bool shouldForceExpandDescription = false;
};

/// Has its one row while the record's description has visible text.
class LFDetailDescriptionSectionViewModel : public LFRelatedSectionViewModel {
public:
    enum class Folding { Collapsible, AlwaysExpanded };

    /// Titled "Description".
    explicit LFDetailDescriptionSectionViewModel(DetailSubject subject);
    LFDetailDescriptionSectionViewModel(DetailSubject subject, LFLocalizationAndAccessibility title,
                                        Folding folding = Folding::Collapsible);

    QString uniqueIdentifier() const override { return u"DetailDescriptionSection"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override { return m_title; }
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

protected:
    Entities relatedItemsInDatabase(KVQDatabase &db) const override;
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const override;

private:
    LFLocalizationAndAccessibility m_title;
    Folding m_folding;
};

} // namespace qh
