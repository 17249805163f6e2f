#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"
#include "model/people/KVQContactable.h"

namespace qh {

class User;

/// Marks a record whose person can be sent a message.
struct KVQMessagingRecipientProtocol {
    virtual ~KVQMessagingRecipientProtocol() = default;
};

/// What a person chose to publish about themselves: the base of attendees and contacts.
class KVQHasPublicAttributes : public SyncedEntity,
                               public KVQContactable,
                               public KVQDisplayable,
                               public KVQShareable,
                               public KVQMessagingRecipientProtocol {
public:
    using BaseEntity = SyncedEntity;
    static const EntityClass &entityClass();

    MaybeText organizationOid;
    /// HTML or plain text.
    MaybeText bio;
    MaybeText accountEmail;
    /// The address that the profile shows.
    MaybeText displayEmail;
    MaybeText tesselUrl;
    MaybeText avatarUrl;
    std::optional<bool> isPublic;
    std::optional<bool> messagingActivated;
    /// What `KVQCustomFieldsCollection` reads. Both are stored only while custom attendee fields are switched on.
    MaybeText customFieldsJSONString;
    MaybeText customFieldSearchData;

    QString fullName() const;
    QString displayName() const { return fullName(); }
    MaybeText titleAndCompanyString() const { return joinTitleAndCompany(jobTitle, organizationName); }
    bool isPrivate() const { return !isPublic.value_or(false); }
    /// False for no user.
    virtual bool isEqualToUser(const User *user) const;

    MaybeText displayableName() const override { return fullName(); }
    MaybeText contactDisplayName() const override { return fullName(); }
    MaybeText contactAvatarUrl() const override { return avatarUrl; }
    MaybeText contactEmail() const override { return displayEmail; }

    Value lf_JSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;
    /// Replaces the whole profile, so a missing key clears its member. An empty object changes nothing.
    void updateWithPublicAttributes(const Value &attributes);

protected:
    /// The two custom-field columns.
    static PropertyTransforms customFieldTransforms();

    /// The times are the service's; a save stamps none of its own.
    void willSave() override {}

    void readCustomFields(const Value &attributes);
    /// A hidden profile comes without its attributes, but with company and title beside them.
    void fillInCompanyAndTitle(const Value &json);

    /// What both services' forms hold at the top level, and inside their profile object.
    Value::Object recordJSON() const;
    Value::Object profileJSON() const;
    Value::Object customFieldsJSON() const;

private:
    void parseAddress(const Value &json);
};

} // namespace qh
