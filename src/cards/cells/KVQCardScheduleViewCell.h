#pragma once

#include "cards/cells/KVQCardViewCell.h"

namespace qh {

class KVQCardAccessoryView;
class KVQCardCustomScheduleItem;
class KVQCardScheduleItem;
class KVQRatingsView;
class KVQScheduleButton;

/// The themed strip across the top of a schedule card, which says when.
class KVQCardScheduleHeaderView : public View {
public:
    explicit KVQCardScheduleHeaderView(QWidget *parent = nullptr);

    Label *headerLabel() const { return m_headerLabel; }

protected:
    void draw(QPainter &painter) override;

private:
    Label *m_headerLabel;
};

/// The card of a session, with the user's schedule, check-in and rating as they are stored when it is filled.
class KVQCardScheduleViewCell : public KVQCardViewCell {
public:
    explicit KVQCardScheduleViewCell(QWidget *parent = nullptr);

    void setItem(const KVQCardScheduleItem &item);

private:
    KVQCardScheduleHeaderView *m_headerView = new KVQCardScheduleHeaderView;
    ImageView *m_imageView;
    Label *m_nameLabel = makeTitleLabel();
    Label *m_codeLabel = makeSubtitleLabel();
    KVQCardAccessoryView *m_locationView;
    KVQCardAccessoryView *m_checkInsView;
    KVQScheduleButton *m_scheduleButton;
    KVQRatingsView *m_ratingsView;
};

/// The card of an entry that the user put on the personal schedule.
class KVQCardCustomScheduleItemViewCell : public KVQCardViewCell {
public:
    explicit KVQCardCustomScheduleItemViewCell(QWidget *parent = nullptr);

    void setItem(const KVQCardCustomScheduleItem &item);

private:
    KVQCardScheduleHeaderView *m_headerView = new KVQCardScheduleHeaderView;
    Label *m_nameLabel = makeTitleLabel();
    KVQCardAccessoryView *m_locationView;
    KVQScheduleButton *m_removeButton;
};

} // namespace qh
