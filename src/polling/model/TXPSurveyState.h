#pragma once

#include "polling/model/TXPJson.h"

namespace qh {

enum TXPSurveyStateValue {
    kTXPSurveyReady = 0,
    kTXPSurveyInitial = 1,
    kTXPSurveyFailed = 2,
    kTXPSurveyNotActivated = 3
};

/// What the host starts the module with.
struct TXPSurveyGroup {
    QList<qint64> surveysIds{};
    /// The respondent access token; a value that is no text is refused.
    Value rat{};
    /// 0 never downloads earlier answer sets, 1 only until a first download, 2 always.
    int loadResponseType = 0;
};

/// One survey's availability for one respondent, with the time its response was last saved on the device.
class TXPSurveyState {
public:
    TXPSurveyState() = default;
    /// State 1, and the time kept for the pair.
    TXPSurveyState(qint64 surveyId, QString rat);
    TXPSurveyState(qint64 surveyId, QString rat, int surveyState);

    static TXPSurveyState initWithValues(const TXPJson &values);
    TXPJson swgJSONValue() const;

    qint64 surveyId = 0;
    int surveyState = kTXPSurveyInitial;
    QString rat;

    /// On a millisecond scale: its count of "seconds" since 1970 is the count of milliseconds. 0 means never.
    double lastResponseUpdate() const { return m_lastResponseUpdate; }
    /// Also keeps it for the pair, in the user defaults.
    void setLastResponseUpdate(double milliseconds);

    /// Records now as the time of the pair's last saved response.
    static void updateLastUpdatedTimeStampOnSurveyWithId(qint64 surveyId, const QString &rat);
    /// The user-default key of the pair.
    static QString lastResponseKey(qint64 surveyId, const QString &rat);
    static inline const QString kLastResponseKeyPrefix = u"lastResponseDownloadForSurvey"_s;

private:
    double m_lastResponseUpdate = 0;
};

} // namespace qh
