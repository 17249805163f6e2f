#pragma once

#include "polling/session/TXPSurveyContext.h"

namespace qh {

/// Request reasons of a page's messages.
enum TXPToasterReason { kTXPToasterNotAcceptable = 0, kTXPToasterMaxResponses = 1, kTXPToasterInvalid = 2 };

/// What a question page says and decides about one question, apart from any widget.
struct QuestionRules {
    /// The line under the question that says how to answer it; none when there is nothing to say.
    static MaybeText questionSubtextForQuestion(const TXPQuestion &question);
    /// Why the question cannot be left, for a request reason; none when nothing is to be said. A rank-order
    /// question's message comes with the offer to accept the order shown, which `isRankOrderOffer` tells.
    static MaybeText toasterMessage(int reason, const TXPQuestion &question, TXPSurveyContext &context);
    static bool isRankOrderOffer(int reason, const TXPQuestion &question);
    /// The row key that chooses how a choice is answered; empty for none.
    static QString mapChoiceType(const TXPChoice &choice, const TXPQuestion &question);
    static bool shouldAddClearCellIntoQuestion(const TXPQuestion &question);
    /// Sliders, dates and times lie edge to edge, one strip each, without gaps between them.
    static bool answersInStrips(const TXPQuestion &question);
    static bool isNA(const TXPChoice &choice);

    enum class TapOutcome { Selected, Deselected, Refused };
    /// A tap on a choice row, with the question's rules: one answer or several, at most the maximum (refused when
    /// `selectable` and full), and an exclusive "N/A".
    static TapOutcome tapChoice(TXPSurveyContext &context, const TXPQuestion &question, const TXPChoice &choice,
                                bool selectable);
    /// A picture's choice: its value is its label while picked.
    static void setImageChoiceSelected(TXPSurveyContext &context, const TXPQuestion &question, const TXPChoice &choice,
                                       bool selected);
    /// Text typed into a choice: stored as typed, and the choice picked only while the trimmed text is not empty.
    static void storeText(TXPSurveyContext &context, const TXPQuestion &question, const TXPChoice &choice,
                          const QString &text);

    /// Text typed into a choice's "other" field, stored as typed. Text picks the choice as a tap would, with the
    /// question's rules; a refused pick stores nothing. A blank text lets the choice go.
    static TapOutcome storeOtherText(TXPSurveyContext &context, const TXPQuestion &question, const TXPChoice &choice,
                                     const QString &text);

    /// The choices in their stored ranks; unranked ones follow in the survey's order.
    static std::vector<TXPChoice> rankOrderedChoices(TXPSurveyContext &context, const TXPQuestion &question);
    /// Stores the order shown as the ranking: each choice its 0-based position, picked.
    static void storeRanking(TXPSurveyContext &context, const TXPQuestion &question,
                             const std::vector<TXPChoice> &order);

    /// A phone number as it is typed: "(123) 456-7890" for up to ten digits, and empty without digits. A number that
    /// starts with "+" or has more digits is kept as typed.
    static QString formatPhone(const QString &text);
    /// The most characters a text choice takes: its own maximum, else 500 in a box and 140 in a field.
    static qsizetype maxResponseLength(const TXPChoice &choice, bool isLong);

    /// The bounds of a slider choice: fixed ones as given, free ones -100 to 100, a constant sum's 0 to its total.
    struct SliderBounds {
        double lower, upper;
        MaybeText lowerLabel, upperLabel;
        bool isFixed;
    };
    static SliderBounds sliderBounds(const TXPChoice &choice, const TXPQuestion &question);
    /// The value a constant-sum slider may take when moved to `wanted`, with the others adding up to `others`.
    static double cappedConstantSum(double wanted, double others, double total);
    /// The sum of the question's stored slider values, leaving out one choice.
    static double storedSum(TXPSurveyContext &context, const TXPQuestion &question,
                            const std::optional<QUuid> &leftOut = std::nullopt);
};

} // namespace qh
