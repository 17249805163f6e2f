/*
 * Lays out and fills the rows of the attendee list. A table has to be registered first, since the
 * item's cells are dequeued under the identifier that the registration ties to the cell class.
 * Each time a row is needed, the item writes its own values over whatever the dequeued cell showed
 * before, then has the avatar loaded into it.
 */
#include "features/attendees/list/KVQAttendeeListItem.h"

#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/SectionIndex.h"
#include "kit/scrolling/TableView.h"
#include "model/people/Attendee.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {
namespace {

constexpr int kAvatarSize = 50;

} // namespace

KVQAttendeeListCell::KVQAttendeeListCell()
    : m_avatarImageView(new ImageView), m_displayNameLabel(new Label({}, style::boldFont(15), style::kText, 2)),
      m_jobTitleLabel(new Label({}, style::font(13), style::kSecondaryText, 2)),
      m_companyLabel(new Label({}, style::font(13), style::kSecondaryText, 2)), m_proximityView(new ImageView) {
    m_avatarImageView->setFixedSize(kAvatarSize, kAvatarSize);
    m_proximityView->setFixedSize(24, 24);
    m_proximityView->hide();
    row({aligned(m_avatarImageView, Qt::AlignVCenter),
         grow(column({m_displayNameLabel, m_jobTitleLabel, m_companyLabel}).spacing(2)),
         aligned(m_proximityView, Qt::AlignVCenter)})
        .spacing(12)
        .margins({style::kMargin, 8, SectionIndex::kRowClearance, 8})
        .into(this);
}

void KVQAttendeeListCell::setAttendeeRange(unsigned range) {
    m_attendeeRange = range;
    // The mark's image exists for 1 to 3 only: a range of 2 loads nearby2.png, while 0 or 4 clears
    // the image and hides the view.
    const bool hasMark = range >= 1 && range <= 3;
    m_proximityView->setImage(hasMark ? lf_bundleImageNamed(u"smart-networking/nearby%1.png"_s.arg(range)) : Image());
    m_proximityView->setVisible(hasMark);
}

// Only the avatar and the mark are cleared here, as the labels are all set again when the cell is
// filled.
void KVQAttendeeListCell::prepareForReuse() {
    m_avatarImageView->setImage({});
    setAttendeeRange(0);
}

void KVQAttendeeListItem::registerTableCellWithTableView(TableView &table) {
    table.registerCell<KVQAttendeeListCell>(KVQAttendeeListCell::reuseIdentifier());
    table.setEstimatedRowHeight(72);
}

QString KVQAttendeeListItem::tablename() const {
    return Attendee::tableName();
}

Cell *KVQAttendeeListItem::createCellForRowAtIndexPath(TableView &table) const {
    // The cast is unchecked and relies on this identifier being registered with
    // KVQAttendeeListCell.
    auto *cell = static_cast<KVQAttendeeListCell *>(table.dequeueCell(KVQAttendeeListCell::reuseIdentifier()));
    cell->displayNameLabel()->setText(displayName());
    cell->jobTitleLabel()->setText(jobTitle.value_or(QString()));
    // Visibility is set both ways, because a reused cell may have hidden the label for an attendee
    // without a job title.
    cell->jobTitleLabel()->setVisible(jobTitle && !jobTitle->isEmpty());
    cell->companyLabel()->setText(organization.value_or(QString()));
    cell->companyLabel()->setVisible(organization && !organization->isEmpty());
    cell->setAttendeeRange(attendeeRange);
    KVQAvatarImageFactory::loadAvatar(cell->avatarImageView(), avatarUrl, {kAvatarSize, kAvatarSize});
    return cell;
}

} // namespace qh
