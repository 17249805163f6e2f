#pragma once

#include <QRgb>

#include <string>
#include <vector>

/// The wording of the generated events. Everyone and everything in it is made up. "{event}", "{venue}", "{street}" and
/// "{city}" stand for those of the event.
namespace qh::services {

struct TrackText {
    std::string name;
    std::string code;
    std::string description;
    QRgb colour;
    std::string room;
    std::vector<std::string> topics;
    std::vector<std::string> roles;    ///< Job titles of its speakers.
    std::vector<std::string> openings; ///< First sentences for descriptions.
    std::vector<std::string> lessons;
    std::vector<std::string> titles;
};

struct SpeakerText {
    std::string firstName;
    std::string lastName;
};

struct CompanyText {
    std::string name;
    QRgb colour;
    std::string category;
    std::string slogan;
    std::string offer; ///< Goes on from its name.
};

struct PageText {
    std::string oid;
    std::string name;
    std::string category;
    std::string body;
};

const std::vector<TrackText> &tracks();
const std::vector<SpeakerText> &speakers();
/// Sponsors come first, the greatest at the top.
const std::vector<CompanyText> &companies();
const std::vector<PageText> &pages();

} // namespace qh::services
