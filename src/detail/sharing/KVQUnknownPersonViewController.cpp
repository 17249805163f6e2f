/*
 * Shows an address card as a scrolling page and, if allowed, lets the user add it to the address
 * book. The whole page is built once from the card and the two flags, so the flags must be set
 * before the view loads. Parts of the card that are empty leave no row or gap. A tap on the add
 * button writes the card, updates the button or shows the access alert, and then tells the
 * delegate.
 */
#include "detail/sharing/KVQUnknownPersonViewController.h"

#include "detail/sharing/KVQAddressBookWriter.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/ScrollView.h"
#include "platform/Port.h"
#include "platform/UrlOpener.h"

#include <QUrl>

namespace qh {
namespace {

constexpr int kPictureSize = 80;

// Leaves out empty parts so that no separator stands alone: "Mia", an empty last name and "Jr."
// give "Mia Jr." with one space.
QString joined(const QStringList &parts, const QString &separator) {
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    return present.join(separator);
}

} // namespace

KVQUnknownPersonViewController::KVQUnknownPersonViewController(AddressCard person, AddressBook book)
    : m_person(std::move(person)), m_book(std::move(book)) {}

QWidget *KVQUnknownPersonViewController::loadView() {
    auto *view = new View(style::kBackground);
    auto *scroll = new ScrollView;
    scroll->setObjectName(u"unknown_person_card"_s);
    column({grow(scroll)}).into(view);

    const Stack items = column();
    if (!m_person.picture.isEmpty()) {
        auto *picture = new ImageView(Image::fromData(m_person.picture), ContentMode::AspectFill);
        picture->setFixedSize(kPictureSize, kPictureSize);
        picture->setCornerRadius(Surface::kRound);
        items.add(centered(picture));
        items.add(space(12));
    }
    auto *name = new Label(joined({m_person.firstName, m_person.lastName, m_person.suffix}, u" "_s),
                           style::boldFont(22), style::kText, 0);
    name->setAlignment(Qt::AlignHCenter);
    items.add(name);
    // The gap is added together with the label, so a person without job title and organization
    // leaves no hole under the name.
    if (const QString work = joined({m_person.jobTitle, m_person.organization}, u", "_s); !work.isEmpty()) {
        auto *label = new Label(work, style::font(15), style::kSecondaryText, 0);
        label->setAlignment(Qt::AlignHCenter);
        items.add(space(4));
        items.add(label);
    }
    items.add(space(20));
    for (const AddressCard::Labelled &phone : m_person.phones)
        items.add(valueRow(phone.label, phone.value, u"tel:"_s + QString(phone.value).remove(u' ')));
    for (const AddressCard::Labelled &email : m_person.emails)
        items.add(valueRow(email.label, email.value, u"mailto:"_s + email.value.trimmed()));
    for (const AddressCard::Labelled &url : m_person.urls)
        items.add(valueRow(url.label, url.value, url.value.trimmed()));
    const AddressCard::PostalAddress &address = m_person.workAddress;
    // The inner join puts zip code and city on one line and the outer one gives each remaining
    // part its own, so 3000 and Bern become "3000 Bern" between street and state. An address with
    // no parts at all gets no row.
    if (const QString text = joined(
            {address.street, joined({address.zipcode, address.city}, u" "_s), address.state, address.country}, u"\n"_s);
        !text.isEmpty())
        items.add(valueRow(u"work"_s, text, std::nullopt));
    // The button exists only when adding is allowed, and its tap is what calls addToAddressBook,
    // so that method can use m_addButton without a test.
    if (m_allowsAdding) {
        m_addButton = Button::filled(QuillhavenStrings::UnknownPersonAddToContacts());
        m_addButton->tapped.connect(this, [this] { addToAddressBook(); });
        items.add(space(24));
        items.add(m_addButton.data());
    }
    items.add(stretch());
    QWidget *content = items.toWidget();
    content->setMaximumWidth(style::kReadableWidth);
    row({stretch(), grow(content, 100), stretch()}).margins(style::kMargin, 24).into(scroll->contentView());
    scroll->setFillsViewport(true);
    return view;
}

// A label over its value, as the address book names them; the value opens when actions are allowed.
QWidget *KVQUnknownPersonViewController::valueRow(const QString &label, const QString &value,
                                                  std::optional<QString> url) {
    // A row opens only if actions are allowed and it has a link. The postal address passes none,
    // so it stays plain text whatever the flag says.
    const bool opens = m_allowsActions && url;
    auto *valueLabel = new Label(value, style::font(16), opens ? style::kTint : style::kText, 0);
    auto *rowView = new View(style::kClear);
    if (opens) {
        // The link is captured by value because the tap comes after this method has ended.
        onTap(rowView, [url] { port<UrlOpener>().openUrl(*url); });
        rowView->setCursor(Qt::PointingHandCursor);
    }
    auto *nameLabel = new Label(label, style::font(13), style::kSecondaryText, 1);
    column({nameLabel, space(2), valueLabel}).margins(0, 10).into(rowView);
    return rowView;
}

// After success the button is disabled, so the same card cannot be added twice from this screen.
// After a failure it stays enabled and the user can try again, for instance once access has been
// granted. The delegate hears of both results, after the button or the alert has been dealt with.
void KVQUnknownPersonViewController::addToAddressBook() {
    const bool added = !m_book.add(m_person);
    if (added) {
        m_addButton->setTitle(QuillhavenStrings::UnknownPersonAddedToContacts());
        m_addButton->setEnabled(false);
    } else {
        KVQAddressBookWriter::showAccessError();
    }
    m_delegate->unknownPersonViewControllerDidResolveToPerson(*this, added);
}

} // namespace qh
