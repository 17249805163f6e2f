#pragma once

#include "lists/data_list/KVQDataListModel.h"

namespace qh {

// The aliases of a schedule list's columns.
inline const QString kScheduleListScheduleItemOid = u"scheduleItemOid"_s;
inline const QString kScheduleListActivityItemOid = u"activityOid"_s;
inline const QString kScheduleListItemTitle = u"title"_s;
inline const QString kScheduleListItemStartDate = u"startDate"_s;
inline const QString kScheduleListItemEndDate = u"endDate"_s;
inline const QString kScheduleListItemLocationName = u"locationName"_s;
inline const QString kScheduleListOrganizer = u"organizer"_s;
inline const QString kScheduleListMyInvitationState = u"myInvitationState"_s;
inline const QString kScheduleListSentInvitesCount = u"sentInvitesCount"_s;
inline const QString kScheduleListItemTrackOid = u"trackOid"_s;
inline const QString kScheduleListItemTrackName = u"trackName"_s;
inline const QString kScheduleListItemTrackColor = u"trackColor"_s;
inline const QString kScheduleListItemTagOid = u"tagOid"_s;
inline const QString kScheduleListItemPersonOid = u"personOid"_s;
inline const QString kScheduleListItemBookmarkOid = u"bookmarkOid"_s;
inline const QString kScheduleListItemAssetUrl = u"assetUrl"_s;
inline const QString kScheduleListItemAssetPath = u"assetPath"_s;
inline const QString kScheduleListItemActivityIconName = u"iconName"_s;

/// What the two schedule lists share: a session's track, place and picture, and the order by start and title.
class KVQScheduleListModel : public KVQDataListModel {
public:
    /// Who is signed in; nothing for nobody.
    virtual void setUserIdent(const MaybeText &) {}
    LFSQLOrderByTerms orderingTermsForDirection(PagingDirection direction) const override;

protected:
    /// The generator must reach the sessions. Its base table gives the title and times.
    KVQScheduleListModel(LFSQLGenerator generator, const QString &uniqueAlias);
};

/// The top-level sessions that the user may see.
struct KVQActivityListModel : KVQScheduleListModel {
    KVQActivityListModel();
};

/// The user's own sessions, appointments and invitations.
struct KVQMyScheduleListModel : KVQScheduleListModel {
    KVQMyScheduleListModel();
    void setUserIdent(const MaybeText &ident) override;
};

} // namespace qh
