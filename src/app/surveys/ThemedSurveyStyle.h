#pragma once

#include "features/surveys/SurveyStyle.h"

namespace qh {

/// Surveys in the event's own look: its bar, its colours and the app's type, in place of the survey's style for
/// every element that the host may take over. The finish button stays fixed to the bottom, and choices always show
/// their mark.
struct ThemedSurveyStyle final : TXPStyleOverrideDelegate {
    bool applyStyleToNavigationController(NavigationController &stack) override;
    bool applyStyleToChoiceTextCell(AnswerRow &cell, Label &textLabel) override;
    bool applyStyleToQuestionCell(Label &textLabel) override;
    bool applyStyleToInstructionsCell(Label &textLabel) override;
    bool applyStyleToLongTextCell(TextView &commentBox) override;
    bool applyStyleToShortTextCell(TextField &oneLine) override;
    bool shouldUseStickyDoneButton() override { return true; }
    bool shouldUseChoiceTextCellIconToggling() override { return true; }
    bool applyStyleToStickyDoneButton(Button &finish) override;
    bool applyStyleToSliderCell(AnswerRow &cell, Slider &slider) override;
    bool applyStyleToSliderConstantSumCell(AnswerRow &cell, Slider &slider) override;
    void applyStyleToClearCell(ClearAllRow &cell) override;
};

} // namespace qh
