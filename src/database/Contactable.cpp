/*
 * Lays out an address as text, leaving out blank parts together with their separators.
 */
#include "database/Contactable.h"

namespace qh {

QString KVQContactableAddress::formattedAddressString() const {
    const auto isPresent = [](const MaybeText &part) { return part && !part->trimmed().isEmpty(); };
    const auto followedBy = [&](const MaybeText &part, const QString &ending) {
        return isPresent(part) ? *part + ending : QString();
    };
    // Boston, MA and 02110 give "Boston, MA 02110"; without the state, the comma goes too: "Boston
    // 02110".
    return followedBy(address, u"\n"_s) + followedBy(address2, u"\n"_s) +
           followedBy(city, isPresent(state) ? u", "_s : u" "_s) + followedBy(state, u" "_s) + followedBy(zipcode, {}) +
           u'\n' + followedBy(country, u" "_s);
}

} // namespace qh
