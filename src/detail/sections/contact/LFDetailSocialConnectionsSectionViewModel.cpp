/*
 * Adds one row of social networks to the page of an attendee or contact. relatedItemsInDatabase
 * lets the record through only for an authenticated user and a person for whom contactOidOf finds
 * an oid. cellViewModelForEntity then works out that oid again for the row, and the cell hands it
 * to its KVQSocialConnectionsView, which loads and shows the networks.
 */
#include "detail/sections/contact/LFDetailSocialConnectionsSectionViewModel.h"

#include "database/LFEntity.h"
#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/contact/KVQSocialConnectionsView.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/users/User.h"

namespace qh {
namespace {

class LFDetailSocialConnectionsCellModel : public LFRelatedCellViewModel {
public:
    static inline const QString kTypeName = u"LFDetailSocialConnectionsCellModel"_s;

    LFDetailSocialConnectionsCellModel(std::shared_ptr<LFEntity> entity, MaybeText contactOid)
        : LFRelatedCellViewModel(std::move(entity)), contactOid(std::move(contactOid)) {}

    QString typeName() const override { return kTypeName; }

    MaybeText contactOid;
};

class LFDetailSocialConnectionsCell : public LFDetailSectionCellView {
public:
    LFDetailSocialConnectionsCell() { setContent({grow(m_view)}); }

private:
    void refreshViews() override {
        // A cell that only measures sends nothing.
        if (!isSizingCell())
            m_view->setContactOid(viewModel<LFDetailSocialConnectionsCellModel>().contactOid);
    }

    KVQSocialConnectionsView *m_view = new KVQSocialConnectionsView;
};

} // namespace

// A contact answers with its own oid, unless it is a local one. An attendee answers with the
// contactId, unless it is the given user. Any other kind of record has none, and so gets no row.
MaybeText LFDetailSocialConnectionsSectionViewModel::contactOidOf(const LFEntity &person, const User *user) {
    if (const auto *contact = dynamic_cast<const Contact *>(&person))
        return contact->isLocalContact() ? std::nullopt : contact->oid;
    if (const auto *attendee = dynamic_cast<const Attendee *>(&person))
        return attendee->isEqualToUser(user) ? std::nullopt : attendee->contactId;
    return std::nullopt;
}

void LFDetailSocialConnectionsSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailSocialConnectionsCell>(LFDetailSocialConnectionsCellModel::kTypeName);
}

auto LFDetailSocialConnectionsSectionViewModel::relatedItemsInDatabase(KVQDatabase &db) const -> Entities {
    const UserPtr user = subject().event->user();
    // Checked before the record is looked up, so nothing is read from the database when nobody is
    // signed in.
    if (!user || !user->isAuthenticated())
        return {};
    const EntityPtr entity = subject().findInDatabase(db);
    return entity && contactOidOf(*entity, user.get()) ? Entities{entity} : Entities();
}

auto LFDetailSocialConnectionsSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    // Entities carry just the record, so the oid found while filtering is derived once more here.
    return std::make_shared<LFDetailSocialConnectionsCellModel>(entity,
                                                                contactOidOf(*entity, subject().event->user().get()));
}

} // namespace qh
