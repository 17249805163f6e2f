#pragma once

#include "kit/View.h"

#include <QPointer>

namespace qh {

class Button;
class KVQMyScheduleCardView;
class KVQMyScheduleCell;
struct KVQMyScheduleCellReuseDelegate;

/// The cards of the items that start in one quarter hour. Contracted, up to three lie cascaded on one another, the
/// earliest on top; expanded, all lie one below the other. More than one card brings a button that asks the row's
/// screen to switch.
class KVQMyScheduleCardStackView : public View {
public:
    static constexpr int kCascadeStep = 2;
    static constexpr int kMaximumCascade = 3;
    static constexpr int kCardSpacing = 5;
    /// Room kept below and beside the last card for the button, which overlaps its corner.
    static constexpr int kButtonOverhang = 2;

    explicit KVQMyScheduleCardStackView(QWidget *parent = nullptr);

    /// Sorted by start, end and title.
    const QList<KVQMyScheduleCardView *> &cardViews() const { return m_cardViews; }
    void setCardViews(const QList<KVQMyScheduleCardView *> &cards);
    void addCardView(KVQMyScheduleCardView *card);
    Button *expandContractButton() const { return m_expandContractButton; }
    KVQMyScheduleCell *cellRef() const;
    void setCellRef(KVQMyScheduleCell *cell);
    bool isExpanded() const { return m_isExpanded; }

    /// Flips the state; the button's picture follows separately.
    void toggleExpandContract();
    /// Hands every card to the delegate and becomes an empty, contracted stack of no row.
    void cleanUpWithReuseDelegate(KVQMyScheduleCellReuseDelegate *reuseDelegate);
    void expandContractButtonPushed();
    void changeButtonImageForCurrentState();
    /// The last card in order that is in the stack, or null.
    KVQMyScheduleCardView *lastCard() const;

protected:
    void layoutSubviews() override;

private:
    void sortCards();
    void cullSubviews();
    bool isShown(const KVQMyScheduleCardView *card) const;
    void showCard(KVQMyScheduleCardView *card);

    QList<KVQMyScheduleCardView *> m_cardViews;
    Button *m_expandContractButton;
    QPointer<QWidget> m_cellRef;
    bool m_isExpanded = false;
};

} // namespace qh
