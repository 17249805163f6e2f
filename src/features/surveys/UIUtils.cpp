#include "features/surveys/UIUtils.h"

#include "polling/TXPTexts.h"
#include "polling/sync/TXPURLUtils.h"

#include <QUrl>

namespace qh {

std::optional<QColor> UIUtils::colorFromHexString(const MaybeText &text) {
    if (!text)
        return std::nullopt;
    // The scan of a hexadecimal number: blanks and "0x" may lead, it stops at the first other character, and a
    // number too large for 32 bits reads as all ones.
    QStringView rest = QStringView(*text).mid(1).trimmed();
    if (rest.startsWith(u"0x"_s, Qt::CaseInsensitive))
        rest = rest.mid(2);
    quint64 number = 0;
    for (const QChar c : rest) {
        const int digit = c.isDigit()                                    ? c.digitValue()
                          : (c.toLower() >= u'a' && c.toLower() <= u'f') ? c.toLower().unicode() - u'a' + 10
                                                                         : -1;
        if (digit < 0 || c.unicode() > 0x7f)
            break;
        number = std::min<quint64>(number * 16 + quint64(digit), 0x1'0000'0000ull);
    }
    const quint32 value = number > 0xffff'ffffull ? 0xffff'ffffu : quint32(number);
    return QColor::fromRgbF(float(((value >> 16) & 0xff) / 255.0), float(((value >> 8) & 0xff) / 255.0),
                            float((value & 0xff) / 255.0));
}

QColor UIUtils::darkerColor(const QColor &color, double percent) {
    if (!color.isValid())
        return color;
    float hue = 0, saturation = 0, brightness = 0, alpha = 0;
    color.getHsvF(&hue, &saturation, &brightness, &alpha);
    const double next = std::clamp(double(brightness) * (1 - percent / 100), 0.0, 1.0);
    return QColor::fromHsvF(hue, saturation, float(next), alpha);
}

bool UIUtils::isDark(const std::optional<QColor> &color) {
    return !color || !color->isValid() || color->valueF() < 0.5;
}

QString UIUtils::surveyTypeString(const MaybeText &surveyType) {
    return txpLocalized(surveyType == TXPSurveyInfo_surveyType_POLLING ? u"Poll"_s : u"Survey"_s);
}

bool UIUtils::shouldViewPollResults(TXPSurveyContext &context, bool isAtEnd) {
    if (context.survey->surveyType() != TXPSurveyInfo_surveyType_POLLING)
        return false;
    const MaybeText option = context.survey->pollShowOption();
    if (option == TXPSurvey_poll_RESULTS)
        return true;
    if (option != TXPSurvey_poll_AUTO)
        return false;
    for (const TXPQuestion &question : context.survey->questions()) {
        if (!context.isAnswered(question) || (!isAtEnd && !context.responsesForQuestionNotNil(question)))
            return false;
    }
    return true;
}

QString UIUtils::pollResultsAddress(const TXPSurveyContext &context, const QUuid &questionId) {
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // The base ends in "/", and the joins below each begin with one.
    QString base = TXPURLUtils::basePath();
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString surveyId = context.survey->surveyId() ? QString::number(*context.survey->surveyId()) : QString();
    const QString redirect = base + u"/views/survey/"_s + encoded(surveyId) + u"/context/"_s +
                             encoded(context.sessionContext.description()) + u"/question/"_s +
                             encoded(uuidText(questionId));
    // The redirect is a value of the sign-in's query like the others, so it is encoded as a whole.
    return base + u"/auth/login/?redirect="_s + encoded(redirect) + u"&platform=SDK&type=BEARER&token="_s +
           encoded(context.rat);
}

} // namespace qh
