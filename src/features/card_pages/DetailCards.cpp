/*
 * Turns three kinds of card item into table cells, and builds the link lists that one of them
 * shows. A `LinksCardItem` is filled from a record by one of its static builders, while the other
 * two items are constructed directly from their values. When the table needs a row, the item
 * dequeues a cell of its matching class, and that cell's `setItem` carries the item's data into
 * the widgets. A tap on a line that has an address leaves through the card delegate.
 */
#include "features/card_pages/DetailCards.h"

#include "cards/items/CardCellFactory.h"
#include "detail/sections/contact/KVQSocialConnectionsView.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "model/content/Asset.h"
#include "model/people/KVQContactable.h"
#include "theme/Theming.h"

#include <QPointer>

namespace qh {
namespace {

constexpr int kIconSize = 22;

class CardHeadingCell : public KVQCardViewCell {
public:
    CardHeadingCell() {
        cardContentView()->setBackgroundColor(style::kClear);
        // `m_label` exists by now, because default member initialisers run before the constructor
        // body. The other cells here count on the same order.
        setContent(column({m_label}));
    }

    void setItem(const CardHeadingItem &item) {
        const bool isTitle = item.kind == CardHeadingItem::Kind::Title;
        m_label->setFont(isTitle ? style::boldFont(14) : style::font(13));
        // The order is left, top, right, bottom: a title gets 22 above it and a note 0, and both
        // get 8 below.
        m_label->setContentsMargins(style::kMargin, isTitle ? 22 : 0, style::kMargin, 8);
        showText(m_label, item.title);
    }

private:
    Label *m_label = makeSubtitleLabel();
};

class LinksCardCell : public KVQCardViewCell {
public:
    LinksCardCell() { setContent(column({m_host}).margins(0, 4)); }

    void setItem(const LinksCardItem &item) {
        // A cell may be given another item later, so the previous lines go first, along with their
        // tap handlers. On the first call the pointer is null and the delete does nothing.
        delete m_lines;
        const Stack lines = column();
        for (const LinksCardItem::Link &link : item.links)
            lines.add(makeLine(link));
        m_lines = lines.toWidget();
        fill(m_host, m_lines);
        // Qt leaves a child hidden when it joins a parent that is already visible, so a refilled
        // cell would stay blank without this.
        m_lines->show();
    }

private:
    QWidget *makeLine(const LinksCardItem::Link &link) {
        auto *icon = new ImageView(link.icon);
        icon->setFixedSize(kIconSize, kIconSize);
        followTheme(icon, [icon] { icon->setTintColor(themeAccentColor()); });
        auto *caption = link.caption ? new Label(*link.caption, style::font(12), style::kSecondaryText) : nullptr;
        auto *text = new Label(link.text, style::font(15), style::kText, 0);

        QWidget *line =
            row({icon, grow(column({caption, text}).spacing(1))}).spacing(14).margins(style::kMargin, 11).toWidget();
        // The handler keeps its own copy of the address, because `link` belongs to the item and is
        // only borrowed here. The delegate is looked up at the moment of the tap, not when the
        // line is built.
        if (link.url)
            onTap(line, [this, url = *link.url] { delegate()->linkButtonWasPushed(url); });
        return line;
    }

    View *m_host = new View;
    QPointer<QWidget> m_lines;
};

class SocialConnectionsCardCell : public KVQCardViewCell {
public:
    SocialConnectionsCardCell() { setContent(column({m_view}).margins(0, 12)); }

    void setItem(const SocialConnectionsCardItem &item) { m_view->setContactOid(item.contactOid); }

private:
    KVQSocialConnectionsView *m_view = new KVQSocialConnectionsView;
};

/// Organisers often leave the scheme out.
QString webAddress(const QString &text) {
    const QString address = text.trimmed();
    return lf_hasOneOfPrefixes(address.toLower(), {"http://", "https://"}) ? address : u"https://"_s + address;
}

} // namespace

KVQCardViewCell *CardHeadingItem::cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<CardHeadingCell>(table, delegate, *this);
}

std::shared_ptr<LinksCardItem> LinksCardItem::withContactDetails(const KVQContactable &record) {
    auto item = std::make_shared<LinksCardItem>();
    // Drops a text that is missing or blank, so the calls below can pass the record's fields
    // unchecked. The order of those calls is the order of the lines on the card.
    const auto add = [&](const QString &glyph, const MaybeText &caption, const MaybeText &text,
                         const MaybeText &url = {}) {
        if (lf_hasVisibleText(text))
            item->links.append({Image::glyph(glyph, kIconSize), caption, text->trimmed(), url});
    };
    const auto addSite = [&](const QString &glyph, const MaybeText &caption, const MaybeText &site) {
        add(glyph, caption, site, webAddress(site.value_or(QString())));
    };

    for (const MaybeText &site : {record.website, record.website2})
        addSite("web", QuillhavenStrings::DetailsWebsiteTitleCapitalized(), site);
    // The address needs its own trim, since `add` trims the shown text but passes the url on as
    // given.
    for (const MaybeText &email : {record.contactEmail(), record.contactEmail2()})
        add("email-outline", QuillhavenStrings::DetailsEmailTitleCapitalized(), email,
            u"mailto:"_s + email.value_or(QString()).trimmed());
    // Phone numbers and the postal address are passed without a url, so their lines do not react
    // to a tap.
    add("phone", QuillhavenStrings::DetailsWorkPhoneTitleCapitalized(), record.phoneWork);
    add("cellphone", QuillhavenStrings::DetailsMobilePhoneTitleCapitalized(), record.phoneMobile);
    add("phone", record.phoneOtherType, record.phoneOther);
    add("map-marker", QuillhavenStrings::DetailsAddressTitleCapitalized(), record.formattedAddressString());
    addSite("twitter", {}, record.twitterUrl);
    addSite("facebook", {}, record.facebookUrl);
    addSite("linkedin", {}, record.linkedinUrl);
    // Null instead of an empty card lets `KVQDetailModel::addCard` leave out the heading as well.
    return item->links.isEmpty() ? nullptr : item;
}

std::shared_ptr<LinksCardItem> LinksCardItem::withDocumentsOf(const LFEntity &record) {
    auto item = std::make_shared<LinksCardItem>();
    for (const Asset::Ptr &document : Asset::documentAssetsForEntityTableName(record.dbTableName(), record.oid)) {
        // A document without a name gets the general title, so its line still has a text. The oid
        // is encoded because it travels inside a query string.
        item->links.append(
            {.icon = Image::glyph("file-document", kIconSize),
             .caption = {},
             .text = lf_hasText(document->name) ? *document->name : QuillhavenStrings::DocumentTitle(),
             .url = u"kv://document?assetOid="_s + lf_stringByEncodingURLParameter(document->oid.value_or(QString()))});
    }
    return item->links.isEmpty() ? nullptr : item;
}

KVQCardViewCell *LinksCardItem::cardViewCellInTableView(TableView &table, KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<LinksCardCell>(table, delegate, *this);
}

KVQCardViewCell *SocialConnectionsCardItem::cardViewCellInTableView(TableView &table,
                                                                    KVQCardViewCellDelegate *delegate) const {
    return dequeueCardCell<SocialConnectionsCardCell>(table, delegate, *this);
}

} // namespace qh
