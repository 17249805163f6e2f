#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// The stored sign-in to one event, a row of the application database.
class EventUser : public Entity<EventUser, SyncedEntity> {
public:
    static const EntityClass &entityClass();

    static Ptr eventUserForEventOid(const MaybeText &eventOid);
    /// A new, unsaved sign-in.
    static Ptr eventUserWithAccessToken(const MaybeText &accessToken);
    static QString defaultIdent();

    MaybeText eventOid;
    MaybeText accessToken;
    MaybeText userJson;
    /// The text of a JSON object with "event_oids" and "blocked_event_oids".
    MaybeText associatedEvents;
    MaybeText ident = defaultIdent();

    std::optional<Value::Object> userInfoDictionary() const;
    std::optional<Value::Object> associatedEventsDictionary() const;
    /// Takes the account JSON and the ident in it. Nothing is saved.
    void updateWithUserJson(const Value &account);

    Value lf_JSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;

protected:
    void willSave() override;
};

} // namespace qh
