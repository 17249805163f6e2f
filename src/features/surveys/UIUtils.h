#pragma once

#include "polling/session/TXPSurveyContext.h"

#include <QColor>

namespace qh {

/// The survey screens' small rules: colours as surveys write them, the word for a survey's kind, when a poll shows
/// its results, and the address of those results.
struct UIUtils {
    /// Skips the first character and reads the rest as one 32-bit hexadecimal number, so "#RRGGBB" is that colour
    /// and "#RGB" is 0x0RGB. Opaque; none for none.
    static std::optional<QColor> colorFromHexString(const MaybeText &text);
    /// Brightness times (1 - percent / 100); a negative percent brightens.
    static QColor darkerColor(const QColor &color, double percent);
    /// Brightness below one half; none counts as dark.
    static bool isDark(const std::optional<QColor> &color);
    /// "Poll" for a poll, else "Survey", as the respondent reads it.
    static QString surveyTypeString(const MaybeText &surveyType);
    static bool shouldViewPollResults(TXPSurveyContext &context, bool isAtEnd);
    /// The page of a poll's results, behind the service's sign-in with the respondent's token. Every value put in is
    /// percent-encoded, so a token or id cannot change the address. It holds the token: never log it.
    static QString pollResultsAddress(const TXPSurveyContext &context, const QUuid &questionId);
};

} // namespace qh
