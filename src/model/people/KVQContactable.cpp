/*
 * Combines contact details for display: a social profile counts only with visible text, and title
 * and company are joined by a comma only when both are there.
 */
#include "model/people/KVQContactable.h"

#include "foundation/strings/Strings.h"

namespace qh {

bool KVQContactable::hasSocialProfile() const {
    return lf_hasVisibleText(linkedinUrl) || lf_hasVisibleText(twitterUrl) || lf_hasVisibleText(facebookUrl);
}

MaybeText KVQContactable::joinTitleAndCompany(const MaybeText &title, const MaybeText &company) {
    if (isNilOrEmpty(title))
        return isNilOrEmpty(company) ? std::nullopt : company;
    return isNilOrEmpty(company) ? *title : u"%1, %2"_s.arg(*title, *company);
}

} // namespace qh
