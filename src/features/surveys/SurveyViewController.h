#pragma once

#include "features/surveys/SurveyLook.h"
#include "features/surveys/SurveyNavigationDelegate.h"
#include "kit/View.h"
#include "kit/containers/PageViewController.h"
#include "platform/Timer.h"
#include "polling/TXPolling.h"

namespace qh {

class Button;
class InputShield;
class Label;
class LoadingView;
class MultiQuestionViewController;
class ProgressBar;
class RedToasterView;
class WebView;

/// What both survey containers share: the progress bar, the section band, the exit question, saving and uploading
/// the answers, and closing.
class BaseSurveyViewController : public ViewController, public SurveyNavigationDelegate {
public:
    BaseSurveyViewController(TXPSurveyContextPtr context, TXPollingBlocks blocks);

    const TXPSurveyContextPtr &surveyContext() const { return m_context; }
    /// The close button: shows the exit question, or hides it again.
    void dismissTapped();
    void showExitView();
    void hideExitView();
    bool isExitViewShown() const;
    void finishSurvey() override { closeSurvey(true); }
    void abandonSurvey() { closeSurvey(false); }
    void closeSurvey(bool finished);
    /// Out of sight: dismissed, or taken out of the host's screen that it was shown in.
    void leave();
    /// Saves the answers, and uploads them when online.
    void store();
    /// The alert of a failed save was answered.
    virtual void storeFailureDismissed() {}
    static void storeSurveyWithContext(const TXPSurveyContextPtr &context, std::function<void()> afterFailure);
    void updateProgressView(const std::optional<TXPQuestion> &question);
    void hideHeaderResizeContentView(bool resize);
    void animateIfChangedSectionHeaderLabelTo(const MaybeText &text);
    qint64 surveyId() const { return m_context->survey->surveyId().value_or(0); }
    bool goBack() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    QWidget *contentView() const { return m_content; }
    /// The close button, in the host's image when asked and the host has one.
    void setCloseButton(bool hostsImage = true);
    /// The close button in the questions' colour, or in the bar's own tint where that colour would hardly show on
    /// the bar, which the host may paint in colours of its own.
    void tintCloseButton();
    /// The survey's picture, read from where it was stored with the survey, under everything on the view.
    void showBackgroundImage(QWidget *view);

    TXPSurveyContextPtr m_context;
    TXPollingBlocks m_blocks;
    SurveyLook m_look;
    std::vector<TXPQuestion> m_questionList;
    ProgressBar *m_progressView = nullptr;
    View *m_sectionHeaderView = nullptr;
    Label *m_sectionHeaderLabel = nullptr;
    std::optional<MaybeText> m_sectionHeaderLabelText;
    View *m_exitView = nullptr;
    QWidget *m_content = nullptr;
    Animation m_headerFade;
    Animation m_exitFade;
    BarButtonItemPtr m_closeItem;
    bool m_isClosed = false;
};

/// A survey or poll one question a page, turned by swiping or by its buttons, with an end page and a poll's results.
class SurveyViewController : public BaseSurveyViewController {
public:
    using BaseSurveyViewController::BaseSurveyViewController;

    bool navigateWithDirection(int direction, ViewController *sender) override;
    void setNavigationEnabled(bool enabled) override;
    void resetNavigationCache() override;
    bool offersPollResults() const override { return true; }
    void navigateToPollResultsWithSender(ViewController *sender) override;
    bool offersClosePollResults() const override { return true; }
    void closePollResults() override;

    PageViewController *pageViewController() const { return m_pageViewController.get(); }
    bool isViewingPollResults() const { return m_viewingPollResults; }
    void storeFailureDismissed() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    ViewControllerPtr questionControllerWithQuestion(const std::optional<TXPQuestion> &question);
    ViewControllerPtr surveyEndedController(const TXPQuestion &question);
    ViewControllerPtr pageAfter(const ViewControllerPtr &page);
    ViewControllerPtr pageBefore(const ViewControllerPtr &page);
    void willTransitionTo(const ViewControllerPtr &page);
    void didFinish(const ViewControllerPtr &previous, bool completed);
    void didFailForwardTransition();
    void navigateWithDirection(PageViewController::Direction direction, const ViewControllerPtr &target);
    void changeUIIfLastQuestion(bool isQuestion);

    std::shared_ptr<PageViewController> m_pageViewController;
    /// Over the pages while one is put up by a call.
    InputShield *m_pageShield = nullptr;
    bool m_viewingPollResults = false;
    bool m_isNavigating = false;
    bool m_resultsCameFirst = false;
};

/// Every question of a one-page survey, finished with one button.
class SimpleSurveyViewController : public BaseSurveyViewController {
public:
    using BaseSurveyViewController::BaseSurveyViewController;

    bool navigateWithDirection(int, ViewController *) override { return false; }
    void setNavigationEnabled(bool) override {}
    void resetNavigationCache() override {}
    bool offersFinishSurveyRequested() const override { return true; }
    void finishSurveyRequested() override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<MultiQuestionViewController> m_questionsController;
};

/// The page after the last question: the survey's ending message, a way back to the answers, and out.
class SurveyEndedViewController : public ViewController {
public:
    SurveyEndedViewController(TXPSurveyContextPtr context, SurveyNavigationDelegate *delegate);
    void exitSurvey();
    void editMyResponses();

protected:
    QWidget *loadView() override;
    void viewDidLayoutSubviews() override;

private:
    static int sideMargin();

    TXPSurveyContextPtr m_context;
    SurveyNavigationDelegate *m_delegate;
    RedToasterView *m_toaster = nullptr;
};

/// A poll's results, as the service shows them on a page of its own.
class PollResultsViewController : public ViewController {
public:
    PollResultsViewController(TXPSurveyContextPtr context, QUuid questionId, SurveyNavigationDelegate *delegate);
    /// How long a load may take before it counts as failed.
    static constexpr Seconds kTimeout{15};
    void restartPressed();
    void exitPressed();

protected:
    QWidget *loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void startLoading();
    void failed();

    TXPSurveyContextPtr m_context;
    QUuid m_questionId;
    SurveyNavigationDelegate *m_delegate;
    WebView *m_webView = nullptr;
    LoadingView *m_loadingView = nullptr;
    View *m_failureView = nullptr;
    Timer m_timeout;
};

/// Builds the container for the survey's kind, in a navigation stack, and shows it over the visible screen.
void presentSurveyScreens(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks);
/// The same, shown inside the host's screen: in the frame of its view, or over all of it. Closing the survey takes
/// it out again.
void embedSurveyScreens(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks, ViewController &host,
                        std::optional<QRect> frame = std::nullopt);

} // namespace qh
