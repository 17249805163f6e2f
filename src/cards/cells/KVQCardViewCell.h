#pragma once

#include "cards/controls/KVQCardViewButton.h"
#include "kit/scrolling/Cell.h"
#include "kit/scrolling/Delegate.h"
#include "platform/Text.h"

namespace qh {

class Asset;
class KVQCardAccessoryView;
class ImageView;
class KVQCardViewCell;
class Label;
class LFEntity;
class Stack;
struct KVQCardAccessoryControl;

struct KVQCardViewCellDelegate : Delegate {
    virtual void cardViewButtonTapped(KVQCardViewCell &, KVQCardViewButton &) {}
    virtual void accessoryControlTapped(KVQCardViewCell &, KVQCardAccessoryControl &) {}
    virtual bool cardViewButtonShouldBeActive(CardButtonType, const LFEntity &) { return true; }
    /// How many have checked in to the session.
    virtual qint64 checkInCount(const LFEntity &) { return 0; }
    /// A link on the card was tapped.
    virtual void linkButtonWasPushed(const QString & /*link*/) {}
};

/// A row that is a white card, with an optional footer of buttons. It is as tall as its content needs.
/// For swipe to delete, show it on a `KVQSwipeToDeleteTableViewController`.
class KVQCardViewCell : public Cell {
public:
    static constexpr qreal kCornerRadius = 10;
    /// The footer keeps this much of the card around it, at its sides and below.
    static constexpr int kButtonRowInset = 3;
    static constexpr QMargins cardContentViewInsets() { return {4, 0, 4, 0}; }

    explicit KVQCardViewCell(QWidget *parent = nullptr);

    View *cardContentView() const { return m_cardContentView; }
    KVQCardViewButtonRow *buttonRow() const { return m_buttonRow; }

    /// Set it before filling the cell: it says which buttons are active.
    void setDelegate(KVQCardViewCellDelegate *delegate) { m_delegate = delegate; }
    /// Without buttons there is no footer.
    void configureButtonRowWithButtons(const CardButtonTypes &types, const LFEntity &entity);
    /// A card that shows its selected state turns to the highlighted card while it is selected.
    void setSelected(bool selected) override;

protected:
    /// Whether the card looks selected when its row is; most cards look alike either way.
    virtual bool showsSelected() const { return false; }
    /// Lays out all that is above the footer. A subclass calls it once.
    void setContent(const Stack &content);
    /// Narrows the card for a list with a section index, whose letters lie over the rows at the right.
    void keepClearOfSectionIndex();
    /// Leaves that much of the list's background above the card, within its row.
    void setSpaceAbove(int space);
    const DelegateRef<KVQCardViewCellDelegate> &delegate() const { return m_delegate; }

    /// Hands the taps of an accessory control to the delegate.
    template <class Control>
    void reportTapsOf(Control *control) {
        control->tapped.connect(this, [this, control] { m_delegate->accessoryControlTapped(*this, *control); });
    }

    /// Bold, of two lines at most.
    static Label *makeTitleLabel();
    static Label *makeSubtitleLabel();
    static ImageView *makeHeaderImageView(int height);

    // What is absent takes no room.
    static void showText(Label *label, const MaybeText &text);
    /// A line with nothing to say is left out of the card, icon and all.
    static void showAccessory(KVQCardAccessoryView *view, const MaybeText &text);
    static void showAsset(ImageView *view, const std::shared_ptr<Asset> &asset);

private:
    View *m_cardContentView;
    KVQCardViewButtonRow *m_buttonRow;
    QWidget *m_buttonRowHolder;
    DelegateRef<KVQCardViewCellDelegate> m_delegate;
};

} // namespace qh
