#pragma once

#include "platform/Text.h"
#include "theme/Stylesheet.h"

namespace qh {

inline constexpr int kDetailViewDefaultHorizontalPadding = 18;
inline constexpr int kDetailViewDefaultVerticalPadding = 18;
inline constexpr int kDetailViewSmallPadding = 12;
inline constexpr int kDetailViewLargePadding = 24;
inline constexpr int kDetailHorizontalLineHeight = 1;

inline const QString kDetailNextArrowPath = u"detail-view/default/icons/icon_next_arrow.png"_s;
inline const QString kDetailLockPath = u"detail-view/default/icons/lock-icon.png"_s;
inline const QString kDetailAlertImageInactive = u"detail-view/icon-info.png"_s;

// The query keys of the live question routes of a session page, and what is posted once a question is sent.
inline const QString kSessionOidParamKey = u"sessionOid"_s;
inline const QString kEventOidParamKey = u"eventOid"_s;
inline const QString kAccessTokenParamKey = u"accessToken"_s;
inline const QString kLiveQASubmissionURL = u"liveQASubmissionURL"_s;
inline const QString kLiveQAModeratorKey = u"isModerator"_s;
inline const QString kSessionQuestionSubmittedNotificationKey = u"sessionQuestionSubmitted"_s;

constexpr QColor lf_detailViewBackgroundColor() {
    return lf_superLightGrayColor();
}

} // namespace qh
