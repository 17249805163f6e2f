#pragma once

#include "cards/controls/KVQCardViewButton.h"
#include "kit/scrolling/Cell.h"
#include "kit/scrolling/Delegate.h"
#include "platform/Value.h"

#include <QPointer>

namespace qh {

class HtmlLabel;
class ImageView;
class KVQCardScheduleHeaderView;
class KVQMyScheduleCollectionViewCell;
class Label;

/// Where a tap on the card landed.
enum class KVQMyScheduleCellComponent { Other = 0, Location = 1 };

struct KVQMyScheduleCollectionViewCellDelegate : Delegate {
    /// Every tap on the card, but for those on its buttons.
    virtual void collectionViewCell(KVQMyScheduleCollectionViewCell &cell, KVQMyScheduleCellComponent component) = 0;
    virtual void collectionViewCell(KVQMyScheduleCollectionViewCell &, KVQCardViewButton &) {}
};

/// One row of the schedule as a card: when, what, its code, where, its description, and a footer of buttons.
/// It is filled from a row of the schedule's query, by column name.
class KVQMyScheduleCollectionViewCell : public Cell {
public:
    explicit KVQMyScheduleCollectionViewCell(QWidget *parent = nullptr);

    KVQMyScheduleCollectionViewCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(KVQMyScheduleCollectionViewCellDelegate *delegate) { m_delegate = delegate; }
    /// The schedule item's.
    const MaybeText &oid() const { return m_oid; }
    const MaybeText &activityOid() const { return m_activityOid; }
    /// Null until the buttons are given.
    KVQCardViewButtonRow *buttonRow() const { return m_buttonRow; }

    void fillWithScheduleItem(const Value::Object &row);
    /// Replaces the footer.
    void configureButtonRowWithButtons(const CardButtonTypes &buttons);

protected:
    void layoutSubviews() override;

private:
    void didTapViewCell(QPoint point);
    void cardViewButtonTapped(KVQCardViewButton &button);

    DelegateRef<KVQMyScheduleCollectionViewCellDelegate> m_delegate;
    MaybeText m_oid;
    MaybeText m_activityOid;

    ImageView *m_backgroundView;
    KVQCardScheduleHeaderView *m_headerView;
    View *m_containerView;
    Label *m_titleLabel;
    Label *m_activityCodeLabel;
    ImageView *m_locationIcon;
    Label *m_locationLabel;
    HtmlLabel *m_descriptionView;
    QPointer<KVQCardViewButtonRow> m_buttonRow;
};

} // namespace qh
