#pragma once

#include "platform/Owner.h"
#include "platform/Signal.h"
#include "polling/model/TXPResponses.h"
#include "polling/model/TXPSurvey.h"

namespace qh {

class TXPScriptEngine;
class TXPTextValidator;

/// Why a question does not count as answered.
enum TXPAnswerReason {
    kTXPAnswered = 0,
    kTXPNotEnoughAnswers = 1,
    kTXPTooManyChoices = 2,
    kTXPDateOutOfRange = 3,
    kTXPTextTooLong = 4,
    kTXPSumTooLow = 5,
};

/// One answering session: a survey, a respondent, an answering context, the stored response and the images. The
/// branching script decides the order of the questions. Main thread only.
class TXPSurveyContext : public MainThreadObject {
public:
    TXPSurveyPtr survey;
    TXPSurveyResponse response;
    QString rat;
    TXPSessionContext sessionContext;
    std::optional<TXPImageMap> imageMap;
    /// The question path, in the order in which the respondent meets the questions.
    std::vector<QUuid> quesionPathIds;
    std::shared_ptr<TXPScriptEngine> jsContext;
    /// Why the latest run of the script gave no path (it ran past its limits, or its program ended); the path is
    /// then the last one that the script gave.
    MaybeError scriptError;
    /// Whether the script is run no more in this session, so that no path will come and the survey cannot go on.
    bool workflowHasEnded() const;

    /// The path changed.
    Signal<> pathUpdated;

    /// Loads the workflow script and computes the first path; on success the path is set.
    void initializeVM(std::function<void()> success, std::function<void(const Error &)> failure);
    /// Recomputes the path; the result arrives later, with `pathUpdated`.
    void updateAnswers();
    /// Whether a recomputation is still under way.
    bool isUpdatingPath() const { return m_pendingPaths > 0; }

    TXPJson getAnswersArray() const;
    std::optional<QByteArray> getAnswersJSONArray() const;

    std::optional<TXPQuestion> getQuestionFromQuestion(const TXPQuestion &question, int offset) const;
    std::optional<TXPQuestion> nextQuestion(const TXPQuestion &question) const;
    std::optional<TXPQuestion> previousQuestion(const TXPQuestion &question) const;
    bool isFirstQuestion(const TXPQuestion &question) const;
    /// The last question of the path ends the survey, as does one that is not on it.
    bool surveyEnded(const TXPQuestion &question) const;

    std::optional<TXPQuestion> questionWithId(const QUuid &id) const;
    std::optional<TXPChoice> choiceWithId(const QUuid &id, const TXPQuestion &question) const;
    std::optional<TXPSurveySection> surveySectionForQuestion(const TXPQuestion &question) const;
    TXPQuestionResponse *responseForQuestion(const TXPQuestion &question);
    const TXPOrderedMap<TXPChoiceResponse> *choiceResponsesForQuestion(const TXPQuestion &question);
    TXPChoiceResponse *responseForChoice(const TXPChoice &choice, const TXPQuestion &question);
    int selectedChoicesCount(const TXPQuestion &question);
    bool responsesForQuestionNotNil(const TXPQuestion &question);

    TXPChoiceResponse &getOrInsertChoiceResponseForChoice(const TXPChoice &choice, const TXPQuestion &question);
    void setChoiceResponseSelected(bool selected, const TXPChoice &choice, const TXPQuestion &question);
    void setChoiceResponseValue(const Value &value, const TXPChoice &choice, const TXPQuestion &question);
    void removeChoiceResponseForChoice(const TXPChoice &choice, const TXPQuestion &question);

    TXPAnswerReason isAnsweredWithReason(const TXPQuestion &question);
    bool isAnswered(const TXPQuestion &question) { return isAnsweredWithReason(question) == kTXPAnswered; }
    static bool isQuestionOptional(const TXPQuestion &question) { return question.minResponses() == 0; }
    bool validateWithShortTextValidator(const TXPTextValidator *validator, const TXPQuestion &question,
                                        const TXPChoiceResponse *response);

    static bool isRankOrderQuestion(const TXPQuestion &question);
    static bool isConstantSumQuestion(const TXPQuestion &question);
    static bool isSlidingScaleQuestion(const TXPQuestion &question);
    static bool isPicklistOrPicklistImage(const TXPQuestion &question);
    static bool isLongTextOrShortText(const TXPQuestion &question);

private:
    std::optional<qsizetype> positionOnPath(const TXPQuestion &question) const;
    void applyPath(const QStringList &path);

    int m_pendingPaths = 0;
    quint64 m_pathGeneration = 0;
};

using TXPSurveyContextPtr = std::shared_ptr<TXPSurveyContext>;

} // namespace qh
