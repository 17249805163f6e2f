#pragma once

#include "polling/model/TXPRecord.h"

namespace qh {

// The record classes of a survey's definition, as the service sends it.
namespace txp {
extern const TXPRecordClass kSurveyTag, kSchedule, kImageRef, kBound, kChoiceValidation, kDateChoiceOptions,
    kTimeChoiceOptions, kChoiceStyle, kSlidingScaleChoice, kConstantSumChoice, kChoice, kQuestion, kSurveySection,
    kComponentStyle, kResponseStyle, kButtonStyle, kSurveyStyle, kSurveyInfo, kSurvey;
// Records of the service's interface that the module knows but does not use.
extern const TXPRecordClass kRespondent, kGrantedAuthorization, kAuthorization, kGrantedAPIKey, kActivationRequest;
} // namespace txp

inline const QString TXPQuestion_questionType_RANK_ORDER = u"RANK_ORDER"_s;
inline const QString TXPQuestion_questionType_PICKLIST = u"PICKLIST"_s;
inline const QString TXPQuestion_questionType_PICKLIST_IMAGE = u"PICKLIST_IMAGE"_s;
inline const QString TXPQuestion_questionType_SHORT_TEXT = u"SHORT_TEXT"_s;
inline const QString TXPQuestion_questionType_LONG_TEXT = u"LONG_TEXT"_s;
inline const QString TXPQuestion_questionType_DATE_TIME = u"DATE_TIME"_s;
inline const QString TXPQuestion_questionType_SLIDING_SCALE = u"SLIDING_SCALE"_s;
inline const QString TXPQuestion_questionType_SLIDER = TXPQuestion_questionType_SLIDING_SCALE;
inline const QString TXPQuestion_questionType_CONSTANT_SUM = u"CONSTANT_SUM"_s;
inline const QString TXPQuestion_questionType_SLIDER_CONSTANT_SUM = TXPQuestion_questionType_CONSTANT_SUM;
inline const QString TXPChoice_choiceType_SHORT_TEXT = u"SHORT_TEXT"_s;
inline const QString TXPChoice_choiceType_LONG_TEXT = u"LONG_TEXT"_s;
inline const QString TXPChoice_choiceType_DATE = u"DATE"_s;
inline const QString TXPChoice_choiceType_TIME = u"TIME"_s;
inline const QString TXPChoiceStyle_name_SLIDING_SCALE = u"SLIDING_SCALE"_s;
inline const QString TXPChoiceStyle_name_CONSTANT_SUM = u"CONSTANT_SUM"_s;
inline const QString TXPChoiceValidation_type_EMAIL = u"EMAIL"_s;
inline const QString TXPChoiceValidation_type_PHONE = u"PHONE"_s;
inline const QString TXPSurveyInfo_surveyType_SIMPLE = u"SIMPLE"_s;
inline const QString TXPSurveyInfo_surveyType_STANDARD = u"STANDARD"_s;
inline const QString TXPSurveyInfo_surveyType_POLLING = u"POLLING"_s;
inline const QString TXPSurveyInfo_status_ACTIVATED = u"ACTIVATED"_s;
inline const QString TXPSurveyStyle_backgroundImageStyle_FIT = u"FIT"_s;
inline const QString TXPSurveyStyle_backgroundImageStyle_FILL = u"FILL"_s;
inline const QString TXPSurvey_poll_AUTO = u"auto"_s;
inline const QString TXPSurvey_poll_RESULTS = u"results"_s;

/// One answer choice of a question.
class TXPChoice {
public:
    explicit TXPChoice(TXPRecordPtr record) : m_record(std::move(record)) {}
    const TXPRecord &record() const { return *m_record; }

    std::optional<QUuid> _id() const { return m_record->uuid("id"); }
    MaybeText label() const { return m_record->text("label"); }
    MaybeText choiceType() const { return m_record->text("choiceType"); }
    qint64 maxResponseLength() const { return m_record->integer("maxResponseLength"); }
    /// "EMAIL", "PHONE", or nothing for no check.
    MaybeText validationType() const;
    MaybeText choiceStyleName() const;
    std::optional<QDateTime> minimumDateAllowed() const;
    std::optional<QDateTime> maximumDateAllowed() const;
    MaybeText imageUrl() const;
    /// A second label that is always absent.
    MaybeText label2() const { return std::nullopt; }

private:
    TXPRecordPtr m_record;
};

/// One question of a survey.
class TXPQuestion {
public:
    explicit TXPQuestion(TXPRecordPtr record) : m_record(std::move(record)) {}
    const TXPRecord &record() const { return *m_record; }

    std::optional<QUuid> _id() const { return m_record->uuid("id"); }
    MaybeText label() const { return m_record->text("label"); }
    QString questionType() const { return m_record->text("questionType").value_or(QString()); }
    qint64 minResponses() const { return m_record->integer("minResponses"); }
    qint64 maxResponses() const { return m_record->integer("maxResponses"); }
    std::optional<QUuid> sectionId() const { return m_record->uuid("sectionId"); }
    std::vector<TXPChoice> choices() const;
    MaybeText imageUrl() const;
    /// The total that the choices of a constant-sum question must add up to.
    float totalValue() const { return 100.0f; }

private:
    TXPRecordPtr m_record;
};

/// A group of questions.
class TXPSurveySection {
public:
    explicit TXPSurveySection(TXPRecordPtr record) : m_record(std::move(record)) {}
    std::optional<QUuid> _id() const { return m_record->uuid("id"); }
    MaybeText label() const { return m_record->text("label"); }

private:
    TXPRecordPtr m_record;
};

/// A survey or poll, as defined on the service.
class TXPSurvey {
public:
    static std::shared_ptr<const TXPSurvey> initWithValues(const TXPJson &values);
    const TXPRecord &record() const { return *m_record; }
    TXPJson swgJSONValue() const { return m_record->swgJSONValue(); }

    /// The survey id, a number, as given.
    const TXPJson *_id() const { return m_record->plain("id"); }
    /// The id as an integer, when it is one.
    std::optional<qint64> surveyId() const;
    MaybeText name() const { return m_record->text("name"); }
    MaybeText status() const { return m_record->text("status"); }
    MaybeText surveyType() const { return m_record->text("surveyType"); }
    /// STANDARD 0, SIMPLE 1, POLLING 3, anything else 2.
    int surveyTypeEnum() const;
    const TXPJson *metaData() const { return m_record->plain("metaData"); }
    /// How a poll shows its results: "results" or "auto"; nothing for another kind of survey.
    MaybeText pollShowOption() const;
    MaybeText endingMessage() const { return m_record->text("endingMessage"); }
    TXPRecordPtr style() const { return m_record->nested("style"); }
    /// Those whose id is a UUID; the others are left out.
    const std::vector<TXPQuestion> &questions() const { return m_questions; }
    std::vector<TXPSurveySection> sections() const;

private:
    TXPRecordPtr m_record;
    std::vector<TXPQuestion> m_questions;
};

using TXPSurveyPtr = std::shared_ptr<const TXPSurvey>;

} // namespace qh
