#pragma once

#include "platform/Value.h"

namespace qh {

/// The credentials with which the user answers one event's surveys. Those of all events share one app setting.
class SurveyRespondent {
public:
    /// Loads what is stored for the event.
    explicit SurveyRespondent(MaybeText eventOid);

    /// From event oid to the JSON text of its entry; absent when nothing is stored.
    static std::optional<Value::Object> allSurveyRespondents();

    MaybeText eventOid;
    /// The selected event's user at the time this object was made.
    MaybeText userOid;
    MaybeText respondentId;
    MaybeText surveyToken;

    /// Takes the respondent id and survey token of the services' answer, and answers whether it held both; without
    /// them nothing changes.
    bool updateSurveyRespondentWithAuthDict(const Value &credentials);
    void saveRespondent() const;
    void deleteRespondent() const;
};

} // namespace qh
