#pragma once

#include <memory>

namespace qh {

class Event;

/// What a user can do to earn points in an event's game.
enum class GameTrigger {
    AddSession,
    SignupLogin,
    ActivityFeedPostPhoto,
    SendMessage,
    SocialShare,
    TapBanner,
    ViewActivityFeed,
    ViewAttendeeList,
    ViewAttendeeProfile,
    ViewEventGuide,
    ViewOrgDetail,
    ViewSchedule,
    ViewSessionDetail,
    ViewSpeakerDetail,
    ViewSponsorDetail,
    ViewYourProfile,
};

/// Port: the game's record of what the user does.
struct GameActions {
    virtual ~GameActions() = default;
    virtual void actionOccured(GameTrigger, const std::shared_ptr<Event> &) {}
};

} // namespace qh
