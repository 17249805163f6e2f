#pragma once

#include "cards/cells/KVQCardViewCell.h"

namespace qh {

class KVQBadgeCountView;
class KVQContactsListItem;
class KVQRectangleButton;
struct KVQContactsListCellDelegate;

/// The card at the top of the contacts that leads to the pending requests, with their number.
class KVQContactsListHeaderCell : public KVQCardViewCell {
public:
    static QString reuseIdentifier() { return u"KVQCONTACTSPENDING"_s; }

    KVQContactsListHeaderCell();

    void configure(const QString &title, int count);
    Label *titleLabel() const { return m_titleLabel; }
    KVQBadgeCountView *countView() const { return m_countView; }

private:
    Label *m_titleLabel;
    KVQBadgeCountView *m_countView;
};

/// One contact as a card: avatar, name, job title, company and exchange status; a pending request also has the
/// buttons that answer it. A card ticked for export looks selected.
class KVQContactsListCell : public KVQCardViewCell {
public:
    static QString reuseIdentifier() { return u"KVQContactsListCell"_s; }

    KVQContactsListCell();

    void configure(const KVQContactsListItem &item, bool showsPendingButtons, KVQContactsListCellDelegate *delegate);

    const QString &contactOid() const { return m_contactOid; }
    bool isPendingButtonsHidden() const;
    void setPendingButtonsHidden(bool hidden);

    Label *displayNameLabel() const { return m_displayNameLabel; }
    Label *jobTitleLabel() const { return m_jobTitleLabel; }
    Label *companyLabel() const { return m_companyLabel; }
    Label *shareStatusLabel() const { return m_shareStatusLabel; }

protected:
    bool showsSelected() const override { return true; }
    void prepareForReuse() override;

private:
    void configurePendingButtons();

    QString m_contactOid;
    ImageView *m_avatarImageView;
    Label *m_displayNameLabel;
    Label *m_jobTitleLabel;
    Label *m_companyLabel;
    Label *m_shareStatusLabel;
    View *m_buttonContainer;
    QPointer<KVQRectangleButton> m_exchangeButton;
    QPointer<KVQRectangleButton> m_ignoreButton;
    DelegateRef<KVQContactsListCellDelegate> m_delegate;
};

} // namespace qh
