#pragma once

#include "cards/cells/KVQCardViewCell.h"
#include "kit/Animation.h"
#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"

namespace qh {

class KVQRectangleButton;
class PanGesture;

/// A card that the user slides to the left to uncover a delete button behind it, and to the right to cover it again.
/// It keeps no list state: its delegate decides whether it may open, and deletes the row.
class KVQSwipeToDeleteCardViewCell : public KVQCardViewCell {
public:
    static QString reuseIdentifier() { return u"KVQSWIPETODELETECARDCELL"_s; }

    explicit KVQSwipeToDeleteCardViewCell(QWidget *parent = nullptr);

    void setSwipeToDeleteDelegate(KVQCardViewCellSwipeToDeleteDelegate *delegate) {
        m_swipeToDeleteDelegate = delegate;
    }
    /// "Delete" when empty.
    void setDeleteText(const QString &text);
    KVQRectangleButton *deleteButton() const { return m_deleteButton; }

    bool isAnimatingSwipeToDelete() const { return m_slide.isRunning(); }
    bool isInDeleteConfirmState() const { return m_isInDeleteConfirmState; }

    void revealDeleteButton();
    void concealDeleteButton();
    /// Where the card's left edge rests while it covers the button.
    qreal xOffsetFromScreenLeft() const { return 5; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void prepareForReuse() override;

private:
    void handlePan();
    void deletePressed();
    void slideCardTo(qreal left, Job completion);
    void placeCard(qreal left);
    void placeDeleteButton();
    QRect coveredCardFrame() const;

    DelegateRef<KVQCardViewCellSwipeToDeleteDelegate> m_swipeToDeleteDelegate;
    KVQRectangleButton *m_deleteButton;
    PanGesture *m_pan;
    Animation m_slide;
    /// How far the card has slid from where the layout puts it.
    qreal m_shift = 0;
    bool m_isInDeleteConfirmState = false;
};

} // namespace qh
