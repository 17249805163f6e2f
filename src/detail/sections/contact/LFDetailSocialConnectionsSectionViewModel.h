#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

class User;

/// One row with the social networks on which the signed-in user is, or can be, connected with the page's attendee
/// or contact.
class LFDetailSocialConnectionsSectionViewModel : public LFRelatedSectionViewModel {
public:
    using LFRelatedSectionViewModel::LFRelatedSectionViewModel;

    /// The oid under which the exchange of contacts knows the person; none on the user's own page.
    static MaybeText contactOidOf(const LFEntity &person, const User *user);

    QString uniqueIdentifier() const override { return u"SocialConnectionsSection"_s; }
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

protected:
    Entities relatedItemsInDatabase(KVQDatabase &db) const override;
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const override;
};

} // namespace qh
