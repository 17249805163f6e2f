#pragma once

#include "platform/Keychain.h"
#include "polling/TXPolling.h"
#include "support/platform/LocalServices.h"

#include <gtest/gtest.h>

namespace qh::test {

namespace sample {
// The surveys of the local services, and their ids.
inline constexpr qint64 kSessionFeedback = 101; ///< Branching: "No" to question 2 skips to question 5.
inline constexpr qint64 kLivePoll = 102;
inline constexpr qint64 kLeadSurvey = 103;
inline QUuid surveyUuid(int number) {
    return QUuid::fromString(QString(u"5E0F1A2B-0000-4000-8000-0000000000%1"_s).arg(number, 2, 10, QChar(u'0')));
}
} // namespace sample

/// What the module told its host.
struct RecordingSurveyDelegate final : TXPSurveyStatusDelegate {
    void surveyUpdate(const TXPSurveyState &state) override { updates.push_back(state); }
    void sdkInitialized() override { ++initialized; }
    void sdkInitializationFailed(const QString &message) override { failures.append(message); }

    std::vector<TXPSurveyState> updates;
    int initialized = 0;
    QStringList failures;
};

/// The module against the local services, with a keychain in memory.
class PollingTest : public testing::Test {
protected:
    PollingTest();
    ~PollingTest() override;

    /// A respondent's token from the back office.
    QString newRespondentToken();
    /// Starts the module and waits for its start-up, and for the first update of every survey.
    void startModule(const QList<qint64> &surveyIds = {sample::kSessionFeedback, sample::kLivePoll,
                                                       sample::kLeadSurvey});
    /// The survey's current state in the module.
    int stateOf(qint64 surveyId) const;
    /// Waits until no survey update runs and the network queue is idle.
    [[nodiscard]] bool settle();
    /// Opens an answering session through the facade.
    TXPSurveyContextPtr open(qint64 surveyId, const TXPSessionContext &context);
    /// The answers the service keeps for the survey, by context and question.
    Value storedAnswers(qint64 surveyId) const;

    LocalServices services;
    MemoryKeychain &keychain;
    std::shared_ptr<RecordingSurveyDelegate> delegate = std::make_shared<RecordingSurveyDelegate>();
    QString rat;
};

} // namespace qh::test
