#pragma once

#include "features/surveys/SurveyLook.h"
#include "kit/View.h"
#include "polling/session/TXPSurveyContext.h"

namespace qh {

class Button;
class Label;
class ViewController;

/// What an answer row asks of the page that shows it.
struct AnswerRowHost {
    virtual ~AnswerRowHost() = default;
    /// The stored answer changed: the page brings its buttons, markers and sibling rows up to date.
    virtual void enableDisableNavigationButtons(const TXPQuestion &question) = 0;
    virtual void showToasterWithReason(int reason, const TXPQuestion &question) = 0;
    /// Return in a one-line answer: on to the next question, where there is one.
    virtual void navigateForward(const TXPQuestion &question) = 0;
    /// A date or time row opened its wheels; any other open ones close without committing.
    virtual void pickerOpened(QWidget *row) = 0;
    /// Inline wheels have come into the page: they are brought to the middle of its height.
    virtual void pickerShown(QWidget *wheels) = 0;
    /// What shows the tablet's popover of wheels.
    virtual ViewController *presentingController() = 0;
};

/// One row of a question's answers, bound to its own choice for as long as it lives.
class AnswerRow : public View {
public:
    struct Binding {
        TXPSurveyContextPtr context;
        TXPQuestion question;
        std::optional<TXPChoice> choice;
        AnswerRowHost *host;
        SurveyLook look;
    };
    explicit AnswerRow(Binding binding);

    /// Shows the stored answer again.
    virtual void refresh() {}
    /// Reset: forgets this row's answer.
    virtual void clearAll() {}
    /// Closes open wheels without committing; true when they were open.
    virtual bool closePicker() { return false; }
    /// Whether the row's choice has a stored value.
    bool hasStoredValue() const;
    /// Whether the row counts as answered for its question's Reset row; none where it cannot tell.
    virtual std::optional<bool> isQuestionAnswered() const { return std::nullopt; }
    const TXPQuestion &question() const { return m_binding.question; }
    const std::optional<TXPChoice> &choice() const { return m_binding.choice; }

protected:
    TXPSurveyContext &context() const { return *m_binding.context; }
    AnswerRowHost &host() const { return *m_binding.host; }
    const SurveyLook &look() const { return m_binding.look; }
    TXPChoiceResponse *response() const;
    bool isSelected() const;

    Binding m_binding;
};

/// Makes the rows of one question: one for each choice, by its row key, then a total row and a Reset row where the
/// question has them. A key without an entry makes no row.
struct CellDescriptors {
    using Factory = std::function<AnswerRow *(AnswerRow::Binding)>;
    static const std::map<QString, Factory> &registry();
    static QList<AnswerRow *> rowsForQuestion(const TXPSurveyContextPtr &context, const TXPQuestion &question,
                                              AnswerRowHost *host, const SurveyLook &look);
};

/// The last row of some questions, which clears their answers; it reads "Not yet answered" while there are none.
class ClearAllRow : public AnswerRow {
public:
    ClearAllRow(Binding binding, std::function<void()> clear);
    void refresh() override;
    void setAnswered(bool answered);
    Button *button() const { return m_button; }

private:
    Button *m_button;
};

/// The total of a constant-sum question against its target.
class SliderTotalRow : public AnswerRow {
public:
    explicit SliderTotalRow(Binding binding);
    void refresh() override;

private:
    Label *m_label;
};

} // namespace qh

namespace qh {
// The rank-order rows, for the page that puts them in order.
void setRankOrderRowRank(AnswerRow *row, qsizetype position);
QWidget *rankOrderRowHandle(AnswerRow *row);
void setRankOrderRowKeyMove(AnswerRow *row, std::function<void(int)> move);
} // namespace qh
