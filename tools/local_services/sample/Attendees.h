#pragma once

#include "storage/Json.h"

namespace qh::services {

/// The profile of the nth made-up attendee, counting from 1: names, company, title, place and, for most, the number of
/// a portrait. The same number always gives the same person, so the directory stores only the number.
Json sampleAttendeeProfile(int number);

/// How many people the sample event's directory starts with, besides the accounts that attend it.
inline constexpr int kSampleAttendeeCount = 300;

/// The first portrait number that attendees use; those below belong to the speakers and the accounts.
inline constexpr int kFirstAttendeePortrait = 201;
inline constexpr int kAttendeePortraitCount = 300;

} // namespace qh::services
