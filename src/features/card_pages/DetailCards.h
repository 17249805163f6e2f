#pragma once

#include "cards/items/KVQCardItem.h"

namespace qh {

struct KVQContactable;

/// The line over a card; it is no card itself.
class CardHeadingItem : public KVQCardItem {
public:
    /// A note is small print, where a title stands out.
    enum class Kind { Title, Note };

    CardHeadingItem(const QString &text, Kind kind) : kind(kind) { title = text; }
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    Kind kind;
};

/// A card of lines, each an icon and a text that may open something.
class LinksCardItem : public KVQCardItem {
public:
    struct Link {
        Image icon;
        MaybeText caption;
        QString text;
        MaybeText url;
    };

    /// These are null when there is nothing to list.
    static std::shared_ptr<LinksCardItem> withContactDetails(const KVQContactable &record);
    static std::shared_ptr<LinksCardItem> withDocumentsOf(const LFEntity &record);

    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    QList<Link> links;
};

/// A card of the social networks on which the user is, or can be, connected with a contact.
class SocialConnectionsCardItem : public KVQCardItem {
public:
    explicit SocialConnectionsCardItem(QString contactOid) : contactOid(std::move(contactOid)) {}
    KVQCardViewCell *cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const override;

    QString contactOid;
};

} // namespace qh
