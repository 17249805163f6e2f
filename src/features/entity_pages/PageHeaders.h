#pragma once

#include "features/entity_pages/LFHeaderSectionViewModel.h"

/// \file
/// What the header of each kind of page says. These run inside a job of the record's database.
namespace qh {

class Attendee;
class User;

/// Whether the attendee keeps their profile from this user, with whom they have not exchanged contacts.
bool isPrivateTo(const User *viewer, const Attendee &attendee, KVQDatabase &db);

PageHeader readSessionHeader(LFEntity &session, KVQDatabase &db);
PageHeader readPersonHeader(LFEntity &person, KVQDatabase &db);
PageHeader readPageHeader(LFEntity &page, KVQDatabase &db);
PageHeader readLocationHeader(LFEntity &location, KVQDatabase &db);
PageHeader readAttendeeHeader(LFEntity &attendee, const User *viewer, KVQDatabase &db);

} // namespace qh
