#pragma once

#include "services/FeedService.h"

namespace qh::services {

/// The photo hub: attendees reserve a photo, upload its picture to the storage target that the reservation names, and
/// finalise it with a caption, which publishes it in the event's feed and in the gallery of its session. The keynote
/// and a few other sessions have community photos already.
///
/// Reservations and finalisations are forms, like the client's; the storage target takes a multipart form whose
/// "key" names the picture, and answers JSON.
class PhotoService {
public:
    PhotoService(Router &router, State &state, Events &events, AccountService &accounts, FeedService &feed);

private:
    Reply reserve(const Request &request);
    Reply store(const Request &request);
    Reply finalize(const Request &request);
    Reply forEntity(const Request &request);
    Reply picture(const Request &request);

    Json &photos(const std::string &event);
    Json &photo(const std::string &event, const std::string &oid);
    Json wireForm(const Event &event, const Json &photo) const;
    std::filesystem::path uploadPath(const std::string &key) const;

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
    FeedService &m_feed;
};

} // namespace qh::services
