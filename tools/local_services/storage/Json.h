#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qh::services {

using Json = nlohmann::json;

/// An object's member as text; empty when it is missing or no text.
std::string textIn(const Json &object, const std::string &key);

/// Whether an array holds the text.
bool holds(const Json &array, const std::string &text);

std::string replaced(std::string text, const std::string &from, const std::string &to);

} // namespace qh::services
