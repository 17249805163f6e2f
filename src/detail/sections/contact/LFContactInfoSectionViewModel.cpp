/*
 * Turns one contact record into rows of contact details and draws them. loadData finds the record
 * through the database queue and returns a maker that builds the rows with rowsFor. The type name
 * of a row picks its cell: address and phone rows get a cell that is selected as a whole, mail and
 * website rows get a container with up to two lines that take taps themselves. Both ways end in
 * performActionWithString, which logs a metric and then opens a link or queues an alert that
 * offers the action. Cells keep no contact data of their own and read it from their current row.
 */
#include "detail/sections/contact/LFContactInfoSectionViewModel.h"

#include "database/LFEntity.h"
#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "detail/sharing/KVQMailComposeManager.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "model/people/KVQContactable.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/UrlOpener.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"

#include <QBoxLayout>
#include <algorithm>

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

const QString kMapSearchUrl = u"https://www.openstreetmap.org/search"_s;

// Asks before acting: the job goes to the alert's button, so a tap on the row alone neither calls
// nor writes. The job may run after the caller has returned, so it must own what it uses; the
// callers here capture their text by value.
void offer(const QString &subject, const QString &buttonTitle, Job action) {
    const AlertPtr alert = lf_alertWithTitle({}, subject);
    alert->addCancelButton(Strings::CancelButtonTitle());
    alert->addButton(buttonTitle, std::move(action));
    lf_enqueue(alert);
}

/// One kind of contact detail. An address or phone row is tapped as a whole, the others line by line.
class LFContactInfoCellViewModel : public LFDetailCellViewModel {
public:
    // The kind decides which cell a row gets, its icon and what a tap does. A new kind needs a
    // case in performActionWithString, and isSelectable has to say whether it is tapped as a
    // whole.
    enum class Kind { Address, Phone, Email, Website };

    static inline const QString kSingleTypeName = u"LFContactInfoCell"_s;
    static inline const QString kContainerTypeName = u"LFContactInfoContainerCell"_s;

    LFContactInfoCellViewModel(QString identifier, Kind kind, QString title, QStringList lines)
        : kind(kind), title(std::move(title)), contactInfoStrings(std::move(lines)),
          m_identifier(std::move(identifier)) {}

    const Kind kind;
    const QString title;
    // Must hold at least one string, since didSelect and LFContactInfoCell take the first without
    // a check. The container cell shows two at most.
    const QStringList contactInfoStrings;

    // Follows from isSelectable, so the cell and the way of tapping cannot disagree: a Phone row
    // gets the single cell, an Email row the container. Both names must be registered in
    // registerCells.
    QString typeName() const override { return isSelectable() ? kSingleTypeName : kContainerTypeName; }
    QString uniqueIdentifier() const override { return m_identifier; }
    bool isSelectable() const override { return kind == Kind::Address || kind == Kind::Phone; }
    void didSelect() override { performActionWithString(contactInfoStrings.first()); }

    // Addresses and websites give a null image. Both cells test for it to hide the icon, and the
    // container also aligns its lines by it.
    Image icon() const {
        if (kind == Kind::Phone)
            return lf_bundleImageNamed(u"detail-view/phone.png"_s);
        return kind == Kind::Email ? lf_bundleImageNamed(u"detail-view/email.png"_s) : Image();
    }

    // The metric is logged at the tap, before the user confirms anything. Addresses and websites
    // then open at once, while phone numbers and mail go through offer and can still be cancelled.
    void performActionWithString(const QString &text) const {
        switch (kind) {
        case Kind::Address:
            logInfo("Address tapped: %@", text);
            // The metric gets the scheme alone here, as it does for phone and mail; a website is
            // logged with its full text.
            logLink(u"geo:"_s);
            // A formatted address can run over several lines. simplified() turns each run of white
            // space, line breaks included, into one space, so "1 Main St\nSpringfield" is searched
            // as "1 Main St Springfield".
            port<UrlOpener>().openUrl(
                lf_stringByAppendingQueryString(kMapSearchUrl, u"query="_s + urlEscape(text.simplified())));
            break;
        case Kind::Phone:
            logDebug("Phone number tapped: %@", text);
            logLink(u"tel:"_s);
            offer(text, Strings::Call(), [text] {
                // Plain spaces are dropped before escaping, so "555 01 00" is dialled as
                // "tel:5550100" and not with escaped spaces in it. The alert still shows the
                // number as the record has it.
                port<UrlOpener>().openUrl(u"tel:"_s + stringByAddingPercentEscapes(QString(text).remove(u' ')));
            });
            break;
        case Kind::Email:
            logDebug("Performing action with string: %@", text);
            logLink(u"mailto:"_s);
            offer(text, Strings::SendEmail(), [text] {
                KVQMailComposeManager::openComposeWithInvocation(
                    KVQMailComposeInvocation::invocationWithRecipient(text.trimmed(), {}), [](bool success) {
                        logDebug("Mail composition invocation completed with success: %@",
                                 success ? u"YES"_s : u"NO"_s);
                    });
            });
            break;
        case Kind::Website:
            logDebug("Performing action with string: %@", text);
            logLink(text);
            openFromDetailPage(text);
            break;
        }
    }

private:
    // Reads the page's subject through the section, so a row must belong to one before it can be
    // tapped.
    void logLink(const QString &url) const {
        KVQMetricsManager::sharedInstance().logMetric(
            u"event_external_link_viewed"_s,
            detailMetricProperties(sectionViewModel()->subject(), {{"link_url", url}}));
    }

    QString m_identifier;
};

using Kind = LFContactInfoCellViewModel::Kind;

// The order of the calls below is the order of the rows on the page. A detail without text leaves
// no row. The oid serves the row identifiers alone.
LFDetailCellViewModels rowsFor(const KVQContactable &contact, const QString &oid) {
    LFDetailCellViewModels rows;
    // Each row is known by its kind and its record, as a related record's row is.
    const auto addRow = [&](const char *name, Kind kind, const MaybeText &title, const QStringList &lines) {
        // The name and not the kind goes into the identifier, because three rows can share the
        // kind Phone. For the oid 42 the work number becomes
        // "LFContactInfoPhoneNumberWorkCellViewModel-42". A missing title, possible for the other
        // phone number, becomes an empty string.
        rows.append(std::make_shared<LFContactInfoCellViewModel>(u"LFContactInfo%1CellViewModel-%2"_s.arg(name, oid),
                                                                 kind, title.value_or(QString()), lines));
    };
    // Values without text are left out and the rest move up: with no website but a website2 of
    // "b.example", the row has that one line at index 0. An index into the lines therefore does
    // not tell which field a text came from.
    const auto add = [&](const char *name, Kind kind, const MaybeText &title, std::initializer_list<MaybeText> values) {
        QStringList lines;
        for (const MaybeText &value : values) {
            if (lf_hasText(value))
                lines.append(*value);
        }
        if (!lines.isEmpty())
            addRow(name, kind, title, lines);
    };
    // Any part of the address counts, even one of spaces alone, though only the visible parts make up the text.
    const std::initializer_list<MaybeText> addressParts{contact.address, contact.address2, contact.city,
                                                        contact.state,   contact.zipcode,  contact.country};
    if (std::ranges::any_of(addressParts, [](const MaybeText &part) { return lf_hasText(part); }))
        addRow("Address", Kind::Address, u"Address"_s, {contact.formattedAddressString().trimmed()});
    // This is the same test by which add keeps a value, so the plural title goes with exactly two
    // lines.
    const bool hasTwoWebsites = lf_hasText(contact.website) && lf_hasText(contact.website2);
    add("PhoneNumberWork", Kind::Phone, Strings::DetailsWorkPhoneTitleCapitalized(), {contact.phoneWork});
    add("PhoneNumberMobile", Kind::Phone, Strings::DetailsMobilePhoneTitleCapitalized(), {contact.phoneMobile});
    add("PhoneNumberOther", Kind::Phone, contact.phoneOtherType, {contact.phoneOther});
    add("Email", Kind::Email, Strings::DetailsEmailTitleCapitalized(),
        {contact.contactEmail(), contact.contactEmail2()});
    add("Website", Kind::Website,
        hasTwoWebsites ? Strings::DetailsWebsiteTitleCapitalizedPlural() : Strings::DetailsWebsiteTitleCapitalized(),
        {contact.website, contact.website2});
    return rows;
}

// Shows an address or a phone number. It handles no taps itself: these rows are selectable and act
// through didSelect.
class LFContactInfoCell : public LFDetailSectionCellView {
public:
    LFContactInfoCell() {
        setContent({grow(column({m_titleLabel, m_subtitleLabel}).spacing(5)), centered(m_iconView)});
    }

private:
    void refreshViews() override {
        const auto &row = viewModel<LFContactInfoCellViewModel>();
        showTextOrHide(m_titleLabel, row.title);
        m_subtitleLabel->setText(row.contactInfoStrings.first());
        m_iconView->setImage(row.icon());
        // Without a picture the icon takes no room from the texts.
        m_iconView->setVisible(!row.icon().isNull());
    }

    Label *m_titleLabel = detailTitleLabel(u"detail_cell_title_label"_s);
    Label *m_subtitleLabel = detailSubtitleLabel(u"detail_cell_subtitle_label"_s);
    ImageView *m_iconView = detailIconView(u"detail_section_cell_icon"_s);
};

// Shows mail addresses or websites. Both lines are built once, with their tap handlers, and
// refreshViews then fills or hides them, so the cell can be reused for rows of one or two strings.
class LFContactInfoContainerCell : public LFDetailSectionCellView {
public:
    LFContactInfoContainerCell() {
        const Stack lines = column({m_titleLabel}).spacing(kDetailViewDefaultVerticalPadding);
        m_linesLayout = lines.layout();
        for (qsizetype index = 0; index < std::ssize(m_lines); ++index) {
            // The press handler below keeps this reference. That holds because the lines sit in a
            // fixed array inside the cell and never move while it lives.
            Line &line = m_lines[index];
            row({grow(line.label), centered(line.iconView)}).into(line.view);
            onTap(line.view, [this, index] {
                // The row is looked up at the time of the tap and not captured, since the cell may
                // have been given another row since it was built.
                const auto &row = viewModel<LFContactInfoCellViewModel>();
                logDebug("Cell Tapped! : %@", row.contactInfoStrings.value(index));
                row.performActionWithString(row.contactInfoStrings.value(index));
            })->pressedChanged.connect(this, [&line](bool isPressed) {
                line.view->setBackgroundColor(isPressed ? lf_lightGrayColor() : style::kClear);
            });
            lines.add(line.view);
        }
        setContent({grow(lines)});
    }

private:
    struct Line {
        View *view = new View;
        Label *label = detailSubtitleLabel({});
        ImageView *iconView = detailIconView({});
    };

    void refreshViews() override {
        const auto &row = viewModel<LFContactInfoCellViewModel>();
        m_titleLabel->setText(row.title);
        for (qsizetype index = 0; index < std::ssize(m_lines); ++index) {
            const Line &line = m_lines[index];
            // The underline is set both ways at each refresh; otherwise a cell that showed
            // websites would keep it when reused for mail addresses.
            QFont font = line.label->font();
            font.setUnderline(row.kind == Kind::Website);
            line.label->setFont(font);
            line.label->setText(row.contactInfoStrings.value(index));
            line.iconView->setImage(row.icon());
            line.iconView->setVisible(!row.icon().isNull());
            // Without an icon a line is as wide as its text, so that only the text lights up and takes a tap.
            m_linesLayout->setAlignment(line.view, row.icon().isNull() ? Qt::AlignLeft : Qt::Alignment());
            // With one string, index 1 is not below the size 1, so the second line is hidden. Its
            // text was set to an empty string above, as value() returns one past the end.
            line.view->setVisible(index < row.contactInfoStrings.size());
        }
    }

    // Kept from the constructor so that refreshViews can change the alignment of each line.
    QBoxLayout *m_linesLayout = nullptr;
    Label *m_titleLabel = detailTitleLabel(u"detail_cell_title_label"_s);
    /// A record has at most two mail addresses, and two websites.
    std::array<Line, 2> m_lines;
};

} // namespace

LFLocalizationAndAccessibility LFContactInfoSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::PersonDetailsContactInfo();
}

auto LFContactInfoSectionViewModel::loadData() -> RowMaker {
    // The record is read here, inside the queue, and the rows are built later by the returned
    // maker. The maker holds a shared pointer and a copy of the oid but not the section, so it
    // does not depend on the section's lifetime. A record that is not found, or is no
    // KVQContactable, casts to null and gives no rows.
    const auto entity = subject().dbQueue.inDatabase([this](KVQDatabase &db) { return subject().findInDatabase(db); });
    const auto contact = std::dynamic_pointer_cast<KVQContactable>(entity);
    return [contact, oid = entity ? entity->oid.value_or(QString()) : QString()] {
        return contact ? rowsFor(*contact, oid) : LFDetailCellViewModels();
    };
}

void LFContactInfoSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFContactInfoCell>(LFContactInfoCellViewModel::kSingleTypeName);
    map.add<LFContactInfoContainerCell>(LFContactInfoCellViewModel::kContainerTypeName);
}

} // namespace qh
