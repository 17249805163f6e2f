#pragma once

#include "http/Router.h"
#include "storage/State.h"

namespace qh::services {

/// The live polls and surveys of the sample event: definitions with their ETags, images, the workflow script, the
/// respondents' answer sets and the upload of answers, and the back office's respondent credentials.
class PollingService {
public:
    PollingService(Router &router, State &state);

private:
    Reply definition(const Request &request);
    Reply answerSets(const Request &request);
    Reply image(const Request &request);
    Reply workflow(const Request &request);
    Reply postAnswerSet(const Request &request);
    Reply postAnswer(const Request &request);
    Reply respondent(const Request &request);
    Reply results(const Request &request);

    /// The respondent of the bearer token; refuses the request without a known one.
    std::string respondentOf(const Request &request);
    const Json &survey(const std::string &id) const;

    State &m_state;
    Json m_surveys;
    std::string m_workflow;
};

} // namespace qh::services
