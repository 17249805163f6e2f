#pragma once

namespace qh {

class ViewController;

/// Directions of a page change.
enum TXPDirection { kTXPDirectionForward = 0, kTXPDirectionBackward = 1 };

/// What the pages of a survey ask of the container that shows them.
struct SurveyNavigationDelegate {
    virtual ~SurveyNavigationDelegate() = default;
    virtual void finishSurvey() = 0;
    /// Turns to the page after (0) or before (1) the sender; false when there is none.
    virtual bool navigateWithDirection(int direction, ViewController *sender) = 0;
    virtual void setNavigationEnabled(bool enabled) = 0;
    /// An answer changed what comes next.
    virtual void resetNavigationCache() = 0;
    /// Only a paged container shows a poll's results after its end page.
    virtual bool offersPollResults() const { return false; }
    virtual void navigateToPollResultsWithSender(ViewController * /*sender*/) {}
    virtual bool offersFinishSurveyRequested() const { return false; }
    virtual void finishSurveyRequested() {}
    virtual bool offersClosePollResults() const { return false; }
    virtual void closePollResults() {}
};

} // namespace qh
