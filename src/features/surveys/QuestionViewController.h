#pragma once

#include "features/surveys/AnswerRows.h"
#include "features/surveys/SurveyNavigationDelegate.h"
#include "kit/controllers/ViewController.h"
#include "kit/scrolling/SectionColumn.h"

#include <QPointer>

class QGridLayout;

namespace qh {

class Button;
class ImageView;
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
    void renderDefaultAnimated(bool animated);
    void renderRequiredAnimated(bool animated);
    void renderAnsweredAnimated(bool animated);
    State state() const { return m_state; }
    Label *requiredCellLabel() const { return m_label; }

private:
    void setState(State state, bool animated);

    View *m_pill;
    ImageView *m_image;
    Label *m_label;
    State m_state = State::Default;
};

/// Questions of a survey on one scrolling page: each with its text, picture and how to answer it, then its answer
/// rows, each part a section of the page with its own insets and spacing. The single page shows one question and the
/// previous and next buttons; the multi page shows every question of a one-page survey, each with its "Required" mark,
/// and a finish button.
class BaseQuestionViewController : public ViewController, public AnswerRowHost {
public:
    BaseQuestionViewController(TXPSurveyContextPtr context, std::vector<TXPQuestion> questions,
                               SurveyNavigationDelegate *navigationDelegate);

    const TXPSurveyContextPtr &surveyContext() const { return m_context; }
    void showToasterWithReason(int reason, const TXPQuestion &question) override;
    void enableDisableNavigationButtons(const TXPQuestion &question) override;
    void pickerOpened(QWidget *row) override;
    void pickerShown(QWidget *wheels) override;
    ViewController *presentingController() override { return this; }
    /// Closes open wheels without committing; true when some were open.
    bool closeOpenedPicker();
    RedToasterView *toaster() const { return m_toaster; }

protected:
    struct Block {
        TXPQuestion question;
        Label *title = nullptr;
        QList<AnswerRow *> rows;
        ClearAllRow *clear = nullptr;
        ReorderColumn *ranking = nullptr;
        QGridLayout *grid = nullptr;
        /// What follows the answers, in a section of its own; none on a page of one question.
        QWidget *trailer = nullptr;
        RequiredMarker *required = nullptr;
        /// The question's first section: its text, picture and hint; then its answers, then its trailer.
        int firstSection = -1;
    };
    enum class SectionKind { Header, Answers, Trailer };

    QWidget *loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    /// What ends the page after every question: the finish row, or none.
    virtual QWidget *makeTrailer() = 0;
    virtual SectionColumn::Spacing trailerSpacing() const { return {}; }
    /// What follows one question's answers.
    virtual QWidget *makeQuestionTrailer(Block & /*block*/) { return nullptr; }
    virtual SectionColumn::Spacing sectionSpacing(const Block &block, SectionKind kind) const;
    /// What stays below the scrolling questions; none by default.
    virtual QWidget *makeFooter() { return nullptr; }
    virtual void answerChanged(const TXPQuestion & /*question*/) {}
    /// The user began to scroll the questions.
    virtual void scrollWillBegin();
    bool eventFilter(QObject *watched, QEvent *event) override;
    const Block *blockHolding(const QWidget *widget) const;
    void makeBlock(Block &block);
    void applySpacing();
    void refreshBlock(Block &block);
    void storeShownRanking(Block &block);
    bool isQuestionAnswered(const TXPQuestion &question);

    TXPSurveyContextPtr m_context;
    std::vector<TXPQuestion> m_questions;
    SurveyNavigationDelegate *m_navigationDelegate;
    SurveyLook m_look;
    std::vector<Block> m_blocks;
    ScrollView *m_scroll = nullptr;
    SectionColumn *m_column = nullptr;
    int m_trailerSection = -1;
    QWidget *m_footer = nullptr;
    RedToasterView *m_toaster = nullptr;
    /// The row whose wheels were opened last.
    QPointer<QWidget> m_openedPicker;
};

/// One question of a paged survey, with the previous and next buttons.
class SingleQuestionViewController : public BaseQuestionViewController {
public:
    SingleQuestionViewController(TXPSurveyContextPtr context, TXPQuestion question,
                                 SurveyNavigationDelegate *navigationDelegate);
    const TXPQuestion &question() const { return m_questions.front(); }
    void navigateForward(const TXPQuestion &question) override;
    /// The next button's rule: an unanswered or invalid answer is explained and stays.
    void nextTapped();
    /// A tap around the next button, as on it.
    void nextButtonWrapperTocuhed();
    void previosButtonPressed();
    void rebuildNavigation();

protected:
    QWidget *makeTrailer() override;
    QWidget *makeFooter() override;
    void answerChanged(const TXPQuestion &question) override;
    void viewWillAppear(bool animated) override;

private:
    Button *m_next = nullptr;
    Button *m_previous = nullptr;
    View *m_nextWrapper = nullptr;
};

/// Every question of a one-page survey.
class MultiQuestionViewController : public BaseQuestionViewController {
public:
    MultiQuestionViewController(TXPSurveyContextPtr context, std::vector<TXPQuestion> questions,
                                SurveyNavigationDelegate *navigationDelegate);
    /// Return in an answer brings the next question to the top.
    void navigateForward(const TXPQuestion &question) override;
    /// Scrolls to the question and marks every unanswered required question red.
    void scrollToFirstUnansweredQuestionWithQuestionIndex(int index);

protected:
    QWidget *makeTrailer() override;
    SectionColumn::Spacing trailerSpacing() const override;
    QWidget *makeQuestionTrailer(Block &block) override;
    SectionColumn::Spacing sectionSpacing(const Block &block, SectionKind kind) const override;
    QWidget *makeFooter() override;
    void answerChanged(const TXPQuestion &question) override;
    void scrollWillBegin() override;

private:
    Button *makeFinishButton();
    void scrollToQuestion(const Block &block);
    void onFinishButtonTap();

    /// Whether the host keeps the finish button fixed to the bottom, instead of after the questions.
    bool m_isDoneButtonSticky;
};

} // namespace qh
