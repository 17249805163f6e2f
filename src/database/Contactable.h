/*
 * Gives entities shared text fields together with the mapping of each field to its column. In each
 * group propertyTransforms is a template over the inheriting entity, because the transforms take
 * pointers to members of that entity and not of the group. An entity with several groups must
 * qualify each call with the group's name, since the same name in two bases is ambiguous. A new
 * field needs both a member and an entry in its group's list.
 */
#pragma once

#include "database/PropertyTransform.h"

namespace qh {

// Groups of columns that people, organizations and places share. An entity inherits the groups it has and adds their
// transforms to its own: `KVQContactableAddress::propertyTransforms<Location>() + PropertyTransforms{...}`.

namespace detail {
// The address of an inherited member, such as &Self::city, is a pointer into the group, and the
// parameter's type converts it to one into Self. The language allows this only when the group is
// an unambiguous base and not a virtual one.
template <class Self>
LFDataObjectPropertyTransform contactColumn(const char *property, const char *column, MaybeText Self::*member) {
    return mapping::plain(property, column, member);
}
} // namespace detail

struct KVQContactablePerson {
    MaybeText firstName, lastName, suffix, jobTitle;

    // The compiler checks the members but not the strings, so a misspelt column name still
    // compiles.
    template <class Self>
    static PropertyTransforms propertyTransforms() {
        constexpr auto column = detail::contactColumn<Self>;
        return {column("firstName", "first_name", &Self::firstName), column("lastName", "last_name", &Self::lastName),
                column("suffix", "suffix", &Self::suffix), column("jobTitle", "job_title", &Self::jobTitle)};
    }
};

struct KVQContactableOrganization {
    MaybeText organizationName;

    template <class Self>
    static PropertyTransforms propertyTransforms() {
        // The declared type makes the same conversion as contactColumn's parameter does, before
        // mapping::text gets the pointer.
        MaybeText Self::*const member = &Self::organizationName;
        return {mapping::text("organizationName", "organization_name", member)};
    }
};

struct KVQContactableAddress {
    MaybeText address, address2, city, state, country, zipcode;

    /// The postal address, on up to four lines.
    QString formattedAddressString() const;

    template <class Self>
    static PropertyTransforms propertyTransforms() {
        constexpr auto column = detail::contactColumn<Self>;
        // The column has an underscore before the digit, address_2, where the property is
        // address2; email2 and website2 follow the same pattern.
        return {column("address", "address", &Self::address), column("address2", "address_2", &Self::address2),
                column("city", "city", &Self::city),          column("state", "state", &Self::state),
                column("country", "country", &Self::country), column("zipcode", "zipcode", &Self::zipcode)};
    }
};

struct KVQContactablePhone {
    MaybeText phoneMobile, phoneOther, phoneOtherType, phoneWork;

    template <class Self>
    static PropertyTransforms propertyTransforms() {
        constexpr auto column = detail::contactColumn<Self>;
        return {column("phoneMobile", "phone_mobile", &Self::phoneMobile),
                column("phoneOther", "phone_other", &Self::phoneOther),
                column("phoneOtherType", "phone_other_type", &Self::phoneOtherType),
                column("phoneWork", "phone_work", &Self::phoneWork)};
    }
};

struct KVQContactableEmail {
    MaybeText email, email2;

    template <class Self>
    static PropertyTransforms propertyTransforms() {
        constexpr auto column = detail::contactColumn<Self>;
        return {column("email", "email", &Self::email), column("email2", "email_2", &Self::email2)};
    }
};

struct KVQContactableWebsite {
    MaybeText website, website2;

    template <class Self>
    static PropertyTransforms propertyTransforms() {
        constexpr auto column = detail::contactColumn<Self>;
        return {column("website", "website", &Self::website), column("website2", "website_2", &Self::website2)};
    }
};

// Holds the columns' text as it is; nothing here checks that it forms a URL.
struct KVQContactableUrl {
    MaybeText twitterUrl, facebookUrl, linkedinUrl;

    template <class Self>
    static PropertyTransforms propertyTransforms() {
        constexpr auto column = detail::contactColumn<Self>;
        return {column("twitterUrl", "twitter_url", &Self::twitterUrl),
                column("facebookUrl", "facebook_url", &Self::facebookUrl),
                column("linkedinUrl", "linkedin_url", &Self::linkedinUrl)};
    }
};

} // namespace qh
