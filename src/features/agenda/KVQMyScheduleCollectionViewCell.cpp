/*
 * Shows one agenda row as a card and reports the taps on it. A fill writes the row's texts into
 * subviews that live as long as the cell, and asks for a layout. The layout reads those texts back
 * to decide which parts take room, so the labels carry the state between the two steps. The footer
 * of buttons is optional, comes by a separate call and is replaced whole. Taps reach the delegate
 * by two routes: a gesture on the card, and the signal of the button row.
 */
#include "features/agenda/KVQMyScheduleCollectionViewCell.h"

#include "cards/cells/KVQCardScheduleViewCell.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "kit/controls/HtmlLabel.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"

#include "platform/DateFormatter.h"
#include "platform/Format.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include <QLayout>

namespace qh {
namespace {

constexpr int kMargin = 10;
constexpr int kHeaderHeight = 25;
/// The card's picture reaches past the cell on every side, where it draws its edge.
constexpr int kBackgroundOutset = 3;

bool hasVisibleText(const Value &value) {
    return lf_hasVisibleText(value.asText());
}

// Gives an empty string when the text holds no date. The formatter is static, so its locale is
// read at the first call and kept from then on.
QString timeText(const Value &dbText) {
    // Event-local times are carried as UTC, and shown as they are.
    static const DateFormatter formatter(u"h:mm a", DateFormatter::currentLocale());
    const auto date = KVQDateHelper::dateFromDbString(dbText);
    return date ? formatter.stringFromDate(*date) : QString();
}

} // namespace

KVQMyScheduleCollectionViewCell::KVQMyScheduleCollectionViewCell(QWidget *parent)
    : Cell(parent),
      m_backgroundView(new ImageView(lf_bundleImageNamed(u"background/card.png"_s), ContentMode::ScaleToFill)),
      m_headerView(new KVQCardScheduleHeaderView), m_containerView(new View),
      m_titleLabel(new Label(QString(), style::boldFont(15), style::kText, 0)),
      m_activityCodeLabel(new Label(QString(), style::font(13), style::kText, 0)),
      m_locationIcon(new ImageView(lf_bundleImageNamed(u"detail-view/small-location.png"_s))),
      m_locationLabel(new Label(QString(), style::font(13))), m_descriptionView(new HtmlLabel) {
    setObjectName(u"my_schedule_card"_s);
    setHighlightColor(style::kClear);
    // Siblings stack in the order in which they get their parent, so the picture has to come first
    // to lie under the header and the container.
    m_backgroundView->setParent(this);
    m_headerView->setParent(this);
    // The strip is lower than the header's own margins allow: its time stands in its middle.
    m_headerView->layout()->setContentsMargins(12, 0, 12, 0);
    m_containerView->setParent(this);
    // Inside the container, positions count from below the header strip, and whatever does not fit
    // is clipped before it reaches the footer.
    for (QWidget *part : std::initializer_list<QWidget *>{m_titleLabel, m_activityCodeLabel, m_locationIcon,
                                                          m_locationLabel, m_descriptionView})
        part->setParent(m_containerView);
    m_locationIcon->setObjectName(u"my_schedule_card_location_icon"_s);
    // The icon gets its size here once; the layout only moves it.
    m_locationIcon->resize(m_locationIcon->sizeHint());
    m_locationLabel->setObjectName(u"my_schedule_card_location"_s);
    m_locationLabel->setElideMode(Qt::ElideRight);
    setTextColorWithThemeKey(m_locationLabel, themeKey::kListItemSecondaryTitle);

    auto *tap = new TapGesture(this);
    tap->tapped.connect(this, [this, tap] { didTapViewCell(tap->location()); });
}

// Every part is written, with an empty value where the row has none, so a cell filled again keeps
// nothing of its former row. The button row is not touched.
void KVQMyScheduleCollectionViewCell::fillWithScheduleItem(const Value::Object &row) {
    m_oid = row.value(u"oid"_s).asText();
    m_activityOid = row.value(u"entity_record_oid"_s).asText();

    // Reads like "9:00 AM - 10:30 AM". A missing end leaves "9:00 AM - ".
    m_headerView->headerLabel()->setText(
        formatText("%@ - %@", timeText(row.value(u"start_datetime"_s)), timeText(row.value(u"end_datetime"_s))));
    // The card's layout gives the header the same strip while the width stays the same, so the
    // header is told by itself that its text has changed.
    m_headerView->setNeedsLayout();
    m_titleLabel->setText(row.value(u"name"_s).toText());

    const Value &description = row.value(u"activity_description"_s);
    // The note stands in only when the description shows nothing; the two are never joined.
    m_descriptionView->setHtml((hasVisibleText(description) ? description : row.value(u"note"_s)).toText());

    const QString location = row.value(u"location"_s).toText();
    m_locationLabel->setText(location);
    // The label's own visibility is set in the layout, by the same test.
    m_locationIcon->setHidden(!lf_hasVisibleText(location));

    const Value &code = row.value(u"activity_code"_s);
    const bool hasCode = hasVisibleText(code);
    // The text is emptied as well as hidden, because the layout asks whether the text is empty,
    // not whether the label is visible.
    m_activityCodeLabel->setText(hasCode ? code.toText() : QString());
    m_activityCodeLabel->setVisible(hasCode);
    setNeedsLayout();
}

void KVQMyScheduleCollectionViewCell::configureButtonRowWithButtons(const CardButtonTypes &buttons) {
    // The row is held by a QPointer, which turns null with the delete. Its signal connection goes
    // with it.
    delete m_buttonRow;
    m_buttonRow = new KVQCardViewButtonRow(buttons, this);
    m_buttonRow->buttonTapped.connect(this, [this](KVQCardViewButton *button) { cardViewButtonTapped(*button); });
    // A child added to a parent that is already on screen stays hidden until it is shown.
    m_buttonRow->show();
    setNeedsLayout();
}

// By hand, from the title down, each part under the last one shown.
void KVQMyScheduleCollectionViewCell::layoutSubviews() {
    const int width = this->width();
    const int height = this->height();
    // The picture is drawn at any size with its corners whole, as its caps would keep them.
    m_backgroundView->setGeometry(
        rect().adjusted(-kBackgroundOutset, -kBackgroundOutset, kBackgroundOutset, kBackgroundOutset));
    const int headerHeight = kHeaderHeight;
    m_headerView->setGeometry(0, 0, width, headerHeight);

    // Without buttons the content runs to the bottom: a card 200 high gives the container 200 - 25
    // = 175.
    const int footerTop = m_buttonRow ? height - KVQCardViewButtonRow::kHeight : height;
    if (m_buttonRow)
        m_buttonRow->setGeometry(0, footerTop, width, KVQCardViewButtonRow::kHeight);
    m_containerView->setGeometry(0, headerHeight, width, std::max(0, footerTop - headerHeight));

    const int textWidth = width - 2 * kMargin;
    m_titleLabel->setGeometry(kMargin, 5, textWidth, m_titleLabel->heightForWidth(textWidth));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A title 18 high covers
    // 5 to 22, so the anchor is 23 and the next part starts at 33.
    int anchor = m_titleLabel->geometry().bottom() + 1;
    if (!m_activityCodeLabel->text().isEmpty()) {
        m_activityCodeLabel->setGeometry(kMargin, anchor + kMargin, textWidth,
                                         m_activityCodeLabel->heightForWidth(textWidth));
        anchor = m_activityCodeLabel->geometry().bottom() + 1;
    }
    const bool hasLocation = lf_hasVisibleText(m_locationLabel->text());
    if (hasLocation) {
        m_locationIcon->move(kMargin, anchor + kMargin);
        const QRect icon = m_locationIcon->geometry();
        // Five pixels after the icon: one 12 wide covers 10 to 21, so the label starts at 27.
        const int left = icon.right() + 1 + 5;
        const int labelHeight = m_locationLabel->sizeHint().height();
        // The label shares its lower edge with the icon, and grows upward if it is the taller one.
        m_locationLabel->setGeometry(left, icon.bottom() + 1 - labelHeight, width - kMargin - left, labelHeight);
        anchor = icon.bottom() + 1;
    }
    m_locationLabel->setVisible(hasLocation);
    const int descriptionTop = anchor + kMargin;
    // The description takes the height that is left, and none when the parts above have used it
    // up.
    m_descriptionView->setGeometry(kMargin, descriptionTop, textWidth,
                                   std::max(0, m_containerView->height() - descriptionTop - kMargin));
}

void KVQMyScheduleCollectionViewCell::didTapViewCell(QPoint point) {
    KVQMyScheduleCollectionViewCellDelegate *delegate = m_delegate.get();
    if (!delegate)
        return;
    // childAt() returns the deepest visible child, so the label and the icon are found although
    // they sit inside the container.
    const QWidget *hit = childAt(point);
    const bool isLocation = hit && (hit == m_locationLabel || hit == m_locationIcon);
    delegate->collectionViewCell(*this,
                                 isLocation ? KVQMyScheduleCellComponent::Location : KVQMyScheduleCellComponent::Other);
}

void KVQMyScheduleCollectionViewCell::cardViewButtonTapped(KVQCardViewButton &button) {
    if (KVQMyScheduleCollectionViewCellDelegate *delegate = m_delegate.get())
        delegate->collectionViewCell(*this, button);
}

} // namespace qh
