#pragma once

#include "sample/EventProfile.h"

#include <optional>

namespace qh::services {

inline constexpr int kSceneCount = 10;
inline constexpr int kBannerCount = 3;

/// Makes a file from its name, which is a kind and a number, such as "portrait-7.jpg". Absent for any other name.
std::optional<std::string> makeAsset(const EventProfile &event, const std::string &name, int scale);

/// The files of the asset package: all that the generated content refers to.
std::vector<std::string> packagedAssetFiles();
bool hasThumbnail(const std::string &name);

std::string assetName(const std::string &kind, int number);

} // namespace qh::services
