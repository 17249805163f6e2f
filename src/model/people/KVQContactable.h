#pragma once

#include "database/Contactable.h"

namespace qh {

/// What contact rows, the address book and mail read of any record with contact details. A member that the record has
/// no column for stays absent.
struct KVQContactable : KVQContactablePerson,
                        KVQContactableOrganization,
                        KVQContactableAddress,
                        KVQContactablePhone,
                        KVQContactableWebsite,
                        KVQContactableUrl {
    virtual ~KVQContactable() = default;

    virtual MaybeText contactDisplayName() const { return {}; }
    virtual MaybeText contactAvatarUrl() const { return {}; }
    virtual MaybeText contactEmail() const = 0;
    virtual MaybeText contactEmail2() const { return {}; }

    /// Whether any of the three social profiles is filled in.
    bool hasSocialProfile() const;

protected:
    /// "Title, Company", or whichever of the two there is.
    static MaybeText joinTitleAndCompany(const MaybeText &title, const MaybeText &company);
};

/// The contact details of a record that the organiser lists: a person, an organization or a place.
struct ListedContactable : KVQContactable, KVQContactableEmail {
    MaybeText contactEmail() const override { return email; }
    MaybeText contactEmail2() const override { return email2; }

    /// The columns that all three have.
    template <class Self>
    static PropertyTransforms contactTransforms() {
        return KVQContactableAddress::propertyTransforms<Self>() + KVQContactablePhone::propertyTransforms<Self>() +
               KVQContactableEmail::propertyTransforms<Self>() + KVQContactableUrl::propertyTransforms<Self>() +
               KVQContactableWebsite::propertyTransforms<Self>();
    }
};

/// A record whose page shows its social profiles.
struct LFSocialSharable {
    virtual ~LFSocialSharable() = default;
    virtual bool hasSocialShareLinks() const = 0;
};

} // namespace qh
