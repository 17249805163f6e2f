#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace qh::services {

std::string readFile(const std::filesystem::path &path);

/// Writes aside and renames, so that the program may be killed at any moment.
void writeFile(const std::filesystem::path &path, const std::string &bytes);

/// The bytes of a zip archive of the entries, by name. Equal entries give equal bytes.
std::string zip(const std::map<std::string, std::string> &entries, const std::filesystem::path &scratchFolder);

/// The hexadecimal MD5 sum.
std::string digest(const std::string &bytes);

} // namespace qh::services
