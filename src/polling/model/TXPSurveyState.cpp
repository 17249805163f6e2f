/*
 * Keeps the time of the last saved response per pair of survey and token in the user defaults, and
 * carries it with the survey's state. Constructing a state for a pair loads the time and
 * setLastResponseUpdate stores it, both under the key from lastResponseKey. Reading from JSON
 * bypasses the defaults.
 */
#include "polling/model/TXPSurveyState.h"

#include "foundation/OutsideValues.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>

namespace qh {

// The body needs this->rat, since the parameter of that name has already been moved from.
TXPSurveyState::TXPSurveyState(qint64 surveyId, QString rat) : surveyId(surveyId), rat(std::move(rat)) {
    m_lastResponseUpdate = userDefaults().value(lastResponseKey(surveyId, this->rat)).toReal();
}

TXPSurveyState::TXPSurveyState(qint64 surveyId, QString rat, int surveyState)
    : TXPSurveyState(surveyId, std::move(rat)) {
    this->surveyState = surveyState;
}

// A missing or unreadable field keeps its default, and a boolean state or time is passed over:
// "surveyState": true leaves 1.
TXPSurveyState TXPSurveyState::initWithValues(const TXPJson &values) {
    TXPSurveyState state;
    if (const TXPJson *id = objectOrNil(values, "surveyId"))
        state.surveyId = integerOf(*id).value_or(state.surveyId);
    if (const TXPJson *value = objectOrNil(values, "surveyState"); value && !value->is_boolean())
        state.surveyState = outside::integer<int>(valueFromJson(*value)).value_or(state.surveyState);
    if (const TXPJson *time = objectOrNil(values, "lastResponseDownload"); time && !time->is_boolean())
        state.m_lastResponseUpdate = outside::real(valueFromJson(*time)).value_or(state.m_lastResponseUpdate);
    if (const TXPJson *rat = objectOrNil(values, "surveyRat"))
        state.rat = textOf(*rat).value_or(QString());
    return state;
}

TXPJson TXPSurveyState::swgJSONValue() const {
    return {{"surveyId", surveyId},
            {"surveyState", surveyState},
            {"lastResponseDownload", m_lastResponseUpdate},
            {"surveyRat", rat.toStdString()}};
}

// The key comes from the public fields as they are now, so changing them first redirects the
// write.
void TXPSurveyState::setLastResponseUpdate(double milliseconds) {
    userDefaults().set(lastResponseKey(surveyId, rat), milliseconds);
    m_lastResponseUpdate = milliseconds;
}

// Works on a temporary; other state objects of the same pair keep the time they loaded.
void TXPSurveyState::updateLastUpdatedTimeStampOnSurveyWithId(qint64 surveyId, const QString &rat) {
    TXPSurveyState(surveyId, rat).setLastResponseUpdate(double(Clock::now().toMSecsSinceEpoch()));
}

QString TXPSurveyState::lastResponseKey(qint64 surveyId, const QString &rat) {
    // The whole id, so that ids beyond 32 bits keep keys of their own.
    return kLastResponseKeyPrefix + QString::number(surveyId) + u"Rat"_s +
           QString::fromLatin1(QCryptographicHash::hash(rat.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace qh
