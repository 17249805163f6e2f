/*
 * Builds the two kinds of card that the contacts list shows: a title with a count, and a single
 * contact. Each constructor makes the widgets and their layout once; configure() then fills them
 * again for whichever row the card is reused for. A contact card creates its two answer buttons on
 * demand, and their taps go to the delegate given to configure() with the oid of the contact on
 * show. Text, avatar and buttons are set afresh on each configure(), so nothing of the previous
 * contact remains.
 */
#include "features/contacts/KVQContactsListCells.h"

#include "features/contacts/KVQContactsListModel.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "lists/people/KVQContactsListItem.h"
#include "theme/Stylesheet.h"
#include "theme/images/KVQAvatarImageFactory.h"
#include "views/KVQBadgeCountView.h"
#include "views/KVQRectangleButton.h"

namespace qh {
namespace {

constexpr int kAvatarSize = 50;
constexpr int kCardPadding = 10;
/// Between the avatar and the texts, and between the two buttons.
constexpr int kAvatarSpacing = 3;
constexpr int kBadgeSize = 25;
/// Under the header's title, within its slot.
constexpr int kTitleBottom = 5;
const QColor kDetailGrey{110, 110, 110};

// Sets visibility in both directions, because a reused card may have hidden the label for its last
// contact. A hidden label leaves no blank line among the texts.
void showLabelText(Label *label, const QString &text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

KVQContactsListHeaderCell::KVQContactsListHeaderCell()
    : m_titleLabel(new Label({}, style::font(14), style::kText, 0)), m_countView(new KVQBadgeCountView) {
    m_titleLabel->setContentsMargins(0, 0, 0, kTitleBottom);
    // A count too wide for its slot widens it rather than being cut.
    m_countView->setMinimumSize(kBadgeSize, kBadgeSize);
    setContent(
        row({grow(aligned(m_titleLabel, Qt::AlignTop)), aligned(m_countView, Qt::AlignTop)}).margins(kCardPadding));
    keepClearOfSectionIndex();
}

void KVQContactsListHeaderCell::configure(const QString &title, int count) {
    m_titleLabel->setText(title);
    m_countView->setCount(count);
}

KVQContactsListCell::KVQContactsListCell()
    : m_avatarImageView(new ImageView), m_displayNameLabel(new Label({}, style::boldFont(15), Qt::black, 0)),
      m_jobTitleLabel(new Label({}, style::font(13), kDetailGrey, 0)),
      m_companyLabel(new Label({}, style::font(13), kDetailGrey, 0)),
      m_shareStatusLabel(new Label({}, style::font(13), kDetailGrey, 0)), m_buttonContainer(new View) {
    setObjectName(u"contact_cell"_s);
    QFont italic = m_shareStatusLabel->font();
    italic.setItalic(true);
    m_shareStatusLabel->setFont(italic);
    m_avatarImageView->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatarImageView->setObjectName(u"contact_avatar"_s);
    // Starts hidden and empty; setPendingButtonsHidden() fills it before it is first shown.
    m_buttonContainer->hide();
    // The buttons of a request follow its lines beside the picture; the stretch keeps them together when the picture
    // is the taller.
    setContent(
        row({aligned(m_avatarImageView, Qt::AlignTop),
             grow(column({column({m_displayNameLabel, m_jobTitleLabel, m_companyLabel, m_shareStatusLabel}).spacing(1),
                          m_buttonContainer, stretch()})
                      .spacing(6))})
            .spacing(kAvatarSpacing)
            .margins(kCardPadding));
    keepClearOfSectionIndex();
}

void KVQContactsListCell::configure(const KVQContactsListItem &item, bool showsPendingButtons,
                                    KVQContactsListCellDelegate *delegate) {
    // A contact without an oid is held as an empty string, and that is what contactOid() then
    // returns.
    m_contactOid = item.oid.value_or(QString());
    m_delegate = delegate;
    showLabelText(m_displayNameLabel, item.displayName());
    showLabelText(m_jobTitleLabel, item.jobTitle.value_or(QString()));
    showLabelText(m_companyLabel, item.organization.value_or(QString()));
    showLabelText(m_shareStatusLabel, item.isRequestedStatus() ? QuillhavenStrings::ContactRequested() : QString());
    setPendingButtonsHidden(!showsPendingButtons);
    KVQAvatarImageFactory::loadAvatar(m_avatarImageView, item.avatarUrl, {kAvatarSize, kAvatarSize});
}

bool KVQContactsListCell::isPendingButtonsHidden() const {
    // The first test answers for a card that never made its buttons. isHidden() reads the
    // container's own flag, whereas isVisible() would also be false while a parent is off screen.
    return !m_exchangeButton || m_buttonContainer->isHidden();
}

void KVQContactsListCell::setPendingButtonsHidden(bool hidden) {
    // Hiding never creates the buttons, and showing them a second time reuses the first pair, so
    // their taps are connected once per card.
    if (!hidden && !m_exchangeButton)
        configurePendingButtons();
    m_buttonContainer->setVisible(!hidden);
}

// Made the first time a pending request is shown, since most cards never need them.
void KVQContactsListCell::configurePendingButtons() {
    m_exchangeButton = new KVQRectangleButton(KVQRectangleButton::Style::Primary,
                                              QuillhavenStrings::ContactsListExchangeInformation(), {136, 30});
    m_ignoreButton =
        new KVQRectangleButton(KVQRectangleButton::Style::Tertiary, QuillhavenStrings::IgnoreButtonTitle(), {52, 30});
    for (KVQRectangleButton *button : {m_exchangeButton.data(), m_ignoreButton.data()})
        button->setFont(style::boldFont(11));
    // Both handlers read the oid and the delegate at the moment of the tap, not when connected, so
    // one connection serves each contact the card later shows.
    m_exchangeButton->tapped.connect(this, [this] { m_delegate->contactCellDidAcceptContactWithOid(m_contactOid); });
    m_ignoreButton->tapped.connect(this, [this] { m_delegate->contactCellDidIgnoreContactWithOid(m_contactOid); });
    row({m_exchangeButton.data(), m_ignoreButton.data(), stretch()}).spacing(kAvatarSpacing).into(m_buttonContainer);
}

void KVQContactsListCell::prepareForReuse() {
    KVQCardViewCell::prepareForReuse();
    // Clears the text but leaves visibility alone; the next configure() settles both through
    // showLabelText().
    m_shareStatusLabel->setText({});
    m_avatarImageView->setImage({});
    setSelected(false);
}

} // namespace qh
