/*
 * Small helpers that read JSON values leniently and replace text.
 */
#include "storage/Json.h"

namespace qh::services {

std::string textIn(const Json &object, const std::string &key) {
    const auto member = object.find(key);
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

bool holds(const Json &array, const std::string &text) {
    return std::find(array.begin(), array.end(), text) != array.end();
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    // Scans `text` once and does not search what it inserted: "aaa" with "aa" to "b" gives "ba".
    // `from` must not be empty, or `copied` would never advance.
    std::string result;
    size_t copied = 0;
    for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, copied)) {
        result.append(text, copied, found - copied).append(to);
        copied = found + from.size();
    }
    return result.append(text, copied);
}

} // namespace qh::services
