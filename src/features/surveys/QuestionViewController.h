#pragma once

#include "features/surveys/AnswerRows.h"
#include "features/surveys/SurveyNavigationDelegate.h"
#include "kit/controllers/ViewController.h"

namespace qh {

class Button;
class Label;
class RedToasterView;
class ReorderColumn;
class ScrollView;

/// The "Required" mark under a question of a one-page survey: grey until answered, then green; red with a cross when
/// a finish was refused while it is unanswered.
class RequiredMarker : public View {
public:
    enum class State { Default, Required, Answered };
    RequiredMarker();
    void setState(State state, bool animated);
    State state() const { return m_state; }

private:
    Label *m_label;
    State m_state = State::Default;
};

/// Questions of a survey on one scrolling page: each with its text, picture and how to answer it, then its answer
/// rows. The single page shows one question and the previous and next buttons; the multi page shows every question of
/// a one-page survey, each with its "Required" mark, and a finish button.
class BaseQuestionViewController : public ViewController, public AnswerRowHost {
public:
    BaseQuestionViewController(TXPSurveyContextPtr context, std::vector<TXPQuestion> questions,
                               SurveyNavigationDelegate *navigationDelegate);

    const TXPSurveyContextPtr &surveyContext() const { return m_context; }
    void showToasterWithReason(int reason, const TXPQuestion &question) override;
    void enableDisableNavigationButtons(const TXPQuestion &question) override;
    void pickerOpened(QWidget *row) override;
    ViewController *presentingController() override { return this; }
    void closeOpenedPicker();
    RedToasterView *toaster() const { return m_toaster; }

protected:
    struct Block {
        TXPQuestion question;
        QWidget *view = nullptr;
        QList<AnswerRow *> rows;
        ClearAllRow *clear = nullptr;
        ReorderColumn *ranking = nullptr;
        RequiredMarker *required = nullptr;
    };

    QWidget *loadView() override;
    void viewDidLayoutSubviews() override;
    /// What ends the page: the buttons, or the finish row.
    virtual QWidget *makeTrailer() = 0;
    /// What stays below the scrolling questions; none by default.
    virtual QWidget *makeFooter() { return nullptr; }
    virtual void answerChanged(const TXPQuestion & /*question*/) {}
    QWidget *makeBlock(Block &block);
    void refreshBlock(Block &block);
    void storeShownRanking(Block &block);
    bool isQuestionAnswered(const TXPQuestion &question);

    TXPSurveyContextPtr m_context;
    std::vector<TXPQuestion> m_questions;
    SurveyNavigationDelegate *m_navigationDelegate;
    SurveyLook m_look;
    std::vector<Block> m_blocks;
    ScrollView *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QWidget *m_footer = nullptr;
    RedToasterView *m_toaster = nullptr;
};

/// One question of a paged survey, with the previous and next buttons.
class SingleQuestionViewController : public BaseQuestionViewController {
public:
    SingleQuestionViewController(TXPSurveyContextPtr context, TXPQuestion question,
                                 SurveyNavigationDelegate *navigationDelegate);
    const TXPQuestion &question() const { return m_questions.front(); }
    void navigateForward() override { nextTapped(); }
    /// The next button's rule: an unanswered or invalid answer is explained and stays.
    void nextTapped();
    void rebuildNavigation();

protected:
    QWidget *makeTrailer() override;
    QWidget *makeFooter() override;
    void answerChanged(const TXPQuestion &question) override;
    void viewWillAppear(bool animated) override;

private:
    Button *m_next = nullptr;
    Button *m_previous = nullptr;
};

/// Every question of a one-page survey.
class MultiQuestionViewController : public BaseQuestionViewController {
public:
    MultiQuestionViewController(TXPSurveyContextPtr context, std::vector<TXPQuestion> questions,
                                SurveyNavigationDelegate *navigationDelegate);
    void navigateForward() override {}
    /// Scrolls to the question and marks every unanswered required question red.
    void scrollToFirstUnansweredQuestionWithQuestionIndex(int index);

protected:
    QWidget *makeTrailer() override;
    QWidget *makeFooter() override;
    void answerChanged(const TXPQuestion &question) override;
};

} // namespace qh
