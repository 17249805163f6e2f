/*
 * Creates the row's views once and refills them from the current view model on each refresh,
 * hiding what the row lacks so that the layout closes up. Control runs from refreshViews through
 * the texts and the picture to the status image and the add button. A tap goes the other way, to
 * the view model's toggleScheduled, and the button takes its new look from the view model at a
 * later refresh. The filled flag tells the first fill of a new or reused cell from later ones, and
 * only the later ones may animate.
 */
#include "features/schedule/list/KVQScheduleListViewCell.h"

#include "features/schedule/list/KVQScheduleListItemViewModel.h"
#include "features/schedule/list/LFAddToScheduleButton.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/strings/ImagePaths.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/Log.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "theme/ThemeKeys.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

constexpr int kTimeWidth = 68;
constexpr int kPictureSize = 40;
constexpr int kGap = 10;
constexpr int kDateGap = 6;
constexpr int kLocationGap = 6;

// The role becomes part of the object name: "start_time" gives "schedule_card_start_time_label".
Label *makeLabel(const char *role, const QFont &font, const QColor &color = style::kSecondaryText, int lines = 1) {
    auto *label = new Label({}, font, color, lines);
    label->setObjectName(u"schedule_card_%1_label"_s.arg(QLatin1StringView(role)));
    return label;
}

// A hidden label takes no room in its layout, whereas an empty visible one would still keep its
// line.
void showText(Label *label, const QString &text) {
    label->setText(text);
    label->setHidden(text.isEmpty());
}

/// A vertical gap that the cell opens or closes as the line next to it comes and goes.
QWidget *gap(int height) {
    auto *gap = new QWidget;
    gap->setFixedHeight(height);
    return gap;
}

// Plain sessions and personal items have no status and get a null image, by which refreshViews
// knows to hide the view.
Image statusImage(KVQScheduleListItemType type) {
    using enum KVQScheduleListItemType;
    switch (type) {
    case InvitationDeclined:
        return lf_bundleImageNamed(u"appointment_invitees/icon-declined.png"_s);
    case InvitationAccepted:
    case InvitationAcceptedWithOrganizer:
        return lf_bundleImageNamed(u"appointment_invitees/icon-accepted.png"_s);
    case InvitationPending:
        return lf_bundleImageNamed(u"appointment_invitees/icon-tentative.png"_s);
    case MeetingWithInvitations:
        return lf_bundleImageNamed(u"appointment_invitees/icon-appointment.png"_s);
    default:
        return {};
    }
}

} // namespace

KVQScheduleListViewCell::KVQScheduleListViewCell()
    : m_startTimeLabel(makeLabel("start_time", style::mediumFont(14), style::kText)),
      m_startDateLabel(makeLabel("start_date", style::font(11))),
      m_endTimeLabel(makeLabel("end_time", style::font(13))), m_endDateLabel(makeLabel("end_date", style::font(11))),
      m_titleLabel(makeLabel("title", style::mediumFont(16), style::kText, 3)),
      m_trackLabel(makeLabel("track", style::font(13))), m_locationLabel(makeLabel("location", style::font(13))),
      m_trackDot(new View), m_iconImageView(new ImageView), m_statusImageView(new ImageView),
      m_addToScheduleButton(new LFAddToScheduleButton), m_startDateGap(gap(kDateGap)), m_endDateGap(gap(kDateGap)),
      m_locationGap(gap(kLocationGap)) {
    setBackgroundColor(style::kBackground);
    // The separator begins level with the title: past the margin, the 68 of the start time and the
    // gap of 10.
    setSeparatorInset(style::kMargin + kTimeWidth + kGap);
    // The start time borrows the height of a title line, so that the two line up in spite of their
    // different font sizes.
    m_startTimeLabel->setFixedSize(kTimeWidth, m_titleLabel->lineHeight());
    m_trackDot->setObjectName(u"schedule_card_track_color_image"_s);
    m_trackDot->setFixedSize(8, 8);
    m_trackDot->setCornerRadius(kRound);
    m_iconImageView->setObjectName(u"schedule_card_icon_image"_s);
    m_iconImageView->setFixedSize(kPictureSize, kPictureSize);
    m_iconImageView->setCornerRadius(8);
    m_statusImageView->setContentMode(ContentMode::Center);
    m_statusImageView->setFixedWidth(style::kTouchTarget);
    // The view model is looked up when the tap comes, not captured here, because a reused cell
    // stands for another row by then.
    m_addToScheduleButton->tapped.connect(this,
                                          [this] { viewModel<KVQScheduleListItemViewModel>()->toggleScheduled(); });

    // A date sits right under its time; without one, the next line keeps a little apart.
    const Stack times = column(
        {m_startTimeLabel, m_startDateGap, m_startDateLabel, m_endTimeLabel, m_endDateGap, m_endDateLabel, stretch()});
    // Dot and name get a widget of their own, which showTexts reaches as the label's parent to
    // hide both at once.
    QWidget *track = row({aligned(m_trackDot, Qt::AlignVCenter), grow(m_trackLabel)}).spacing(6).toWidget();
    const Stack texts = column({m_titleLabel, space(4), track, m_locationGap, m_locationLabel, stretch()});
    // The picture and the accessory keep to the trailing edge, however wide the row.
    row({times, grow(texts), aligned(m_iconImageView, Qt::AlignVCenter), m_statusImageView, m_addToScheduleButton})
        .spacing(kGap)
        .margins({style::kMargin, 13, 6, 13})
        .into(this);
}

// Without a view model the views stay as they are, and the cell doesn't count as filled.
void KVQScheduleListViewCell::refreshViews() {
    const auto item = viewModel<KVQScheduleListItemViewModel>();
    if (!item)
        return;
    showTexts(*item);
    showPicture(*item);
    m_statusImageView->setImage(statusImage(item->type()));
    m_statusImageView->setHidden(m_statusImageView->image().isNull());
    // An entry without a session has nothing to add, and a list can switch the button off for all
    // its rows.
    m_addToScheduleButton->setHidden(item->activityOid.isEmpty() || !item->addToScheduleEnabled);
    // The flag is still false on the first fill, so a scheduled session appears with its minus at
    // once instead of turning into it while the user scrolls. It must be set only after this call.
    m_addToScheduleButton->setScheduled(item->type() == KVQScheduleListItemType::SessionScheduled, m_isFilled);
    m_addToScheduleButton->setCommandExecuting(item->isCommandExecuting());
    m_isFilled = true;
}

void KVQScheduleListViewCell::showTexts(const KVQScheduleListItemViewModel &item) {
    const auto format = KVQDateFormatterManager::stringFromFormatter;
    // Unlike the other texts, the start time is not hidden when empty: its fixed width holds the
    // column open, and the titles of all rows stay aligned.
    m_startTimeLabel->setText(format(KVQDateStyle::ShortTime, item.startDate));
    showText(m_endTimeLabel, format(KVQDateStyle::ShortTime, item.endDate));
    // Dates appear only if the row crosses midnight: 22:00 to 01:00 shows both of them, 09:00 to
    // 17:00 neither.
    showText(m_startDateLabel, item.isMultiDay() ? format(KVQDateStyle::MonthDay, item.startDate) : QString());
    showText(m_endDateLabel, item.isMultiDay() ? format(KVQDateStyle::MonthDay, item.endDate) : QString());
    showText(m_titleLabel, item.title.value_or(QString()));
    showText(m_trackLabel, item.trackName);
    showText(m_locationLabel, item.locationName);
    m_trackDot->setBackgroundColor(item.trackColor.value_or(style::kClear));
    m_trackDot->setHidden(!item.trackColor);
    // The name decides about the whole line, so a colour without a name shows no dot either.
    m_trackLabel->parentWidget()->setHidden(item.trackName.isEmpty());
    // The gaps follow the labels, so this must come after their texts are set. It asks isHidden,
    // since isVisible would also be false for a label whose cell is not on screen yet.
    m_startDateGap->setHidden(!m_startDateLabel->isHidden());
    m_endDateGap->setHidden(!m_endDateLabel->isHidden());
    // The gap separates the location from the track line. Without a track, the location moves up
    // below the title.
    m_locationGap->setHidden(item.trackName.isEmpty());
}

// The sources are tried from the cheapest on: an icon of the theme, then the stored copy of the
// asset, and a download only if that copy is missing.
void KVQScheduleListViewCell::showPicture(const KVQScheduleListItemViewModel &item) {
    m_iconImageView->setHidden(!item.hasAssetImage());
    if (!item.hasAssetImage())
        return;
    // An icon is shown whole, while a photo fills the square of 40 and may lose its edges.
    m_iconImageView->setContentMode(item.hasIconImage() ? ContentMode::AspectFit : ContentMode::AspectFill);
    if (item.hasIconImage())
        loadThemeImage(m_iconImageView, item.iconName, themeKey::kListSectionHeaderBase);
    else if (const QImage stored = KVQAssetHttpClient::sharedInstance().localCachedImageForPath(
                 stringWithScaledAssetPathString(item.assetPath));
             !stored.isNull())
        expectImage(m_iconImageView)(stored);
    else {
        // One completion serves both outcomes. After a failed download it gets an empty image, so
        // the request ends in a defined state either way.
        const ImageCompletion show = expectImage(m_iconImageView);
        KVQAssetHttpClient::sharedInstance().fetchImageAt(
            stringWithScaledAssetPathString(item.assetUrl), stringWithScaledAssetPathString(item.assetPath),
            [show](const QImage &image) { show(image); },
            [show](const Error &error, const QString &) {
                logError("Failed to download asset (%@)", error.localizedDescription());
                show({});
            });
    }
}

} // namespace qh
