/*
 * Builds the banner for an achievement and works out how long it should stay. notificationView
 * makes the banner and fills in its texts, while computeShowDuration is a separate calculation
 * that the caller must ask for. The constructor puts everything inside m_roundedThemedView, which
 * fills the banner and carries its colour and corners. themeView sets the colours, once at
 * construction and again at each layout.
 */
#include "views/LFBottomNotificationView.h"

#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/KVQThemeEngine.h"
#include "theme/ThemeKeys.h"
#include "theme/images/Images.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace qh {
namespace {

constexpr float kSecondsPerCharacter = 0.07f;
constexpr float kShortestShow = 3.0f;
/// As the card of the notification bar that holds it.
constexpr qreal kPhoneCornerRadius = 14;
/// The star on a white band; on any other it is the nib's own, tinted like the texts.
const QString kStarPath = u"game/icon-star.png"_s;
const QString kTintedStarPath = u"game/icon-star-tinted.png"_s;

/// What a reader counts as characters: an accent with its letter, or an emoji, is one.
int perceivedLength(const QString &text) {
    // toNextBoundary gives the end of the next character, or -1 when there is none, so empty text
    // counts 0. An "e" with a combining accent followed by "a" has boundaries at 2 and 3 and
    // counts 2, though its size() is 3.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

LFBottomNotificationView::LFBottomNotificationView()
    : m_headerLabel(new Label(QString(), style::boldFont(16))),
      m_messageLabel(new Label(QString(), style::font(14), style::kText, 3)),
      m_pointLabel(new Label(QString(), style::boldFont(20))),
      m_starImage(new ImageView(lf_bundleImageNamed(kTintedStarPath))), m_roundedThemedView(new View(this)) {
    setObjectName(u"achievementBanner"_s);
    m_headerLabel->setObjectName(u"achievementBannerTitle"_s);
    m_messageLabel->setObjectName(u"achievementBannerMessage"_s);
    m_pointLabel->setObjectName(u"achievementBannerPoints"_s);
    m_starImage->setFixedSize(30, 30);
    m_pointLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row({m_starImage, grow(column({m_headerLabel, m_messageLabel}).spacing(3)), m_pointLabel})
        .spacing(14)
        .margins(18, 14)
        .into(m_roundedThemedView);
    m_roundedThemedView->setCornerRadius(kPhoneCornerRadius);
    fill(this, m_roundedThemedView);
    // Comes last, since it needs the labels, the star and the band to exist.
    themeView();
}

std::unique_ptr<LFBottomNotificationView> LFBottomNotificationView::notificationView(const MaybeText &title,
                                                                                     const MaybeText &message,
                                                                                     std::optional<qint64> pointValue,
                                                                                     bool roundedCorners) {
    auto banner = std::make_unique<LFBottomNotificationView>();
    banner->m_headerLabel->setText(title.value_or(QString()));
    banner->m_messageLabel->setText(message.value_or(QString()));
    // The test is for a value being there, not for its size, so 0 reads "+0". In an English locale
    // 1500 reads "+1,500".
    banner->m_pointLabel->setText(pointValue ? u"+"_s + QLocale().toString(*pointValue) : QString());
    // Despite its name, the flag makes the corners sharper: 3 in place of the 14 from the
    // constructor.
    if (roundedCorners)
        banner->m_roundedThemedView->setCornerRadius(3.0);
    return banner;
}

// A title of 20 characters and a message of 40 give 60 * 0.07 = 4.2 s. With 10 and 15 the sum is
// 1.75 s, so the minimum of 3 s applies. A text that is missing adds nothing.
Seconds LFBottomNotificationView::computeShowDuration(const MaybeText &title, const MaybeText &message) {
    float duration = 0;
    if (title)
        duration = float(perceivedLength(*title)) * kSecondsPerCharacter;
    if (message)
        duration += float(perceivedLength(*message)) * kSecondsPerCharacter;
    return Seconds(kShortestShow >= duration ? kShortestShow : duration);
}

// The class does not register for theme changes, so a new theme shows at the next layout.
void LFBottomNotificationView::layoutSubviews() {
    themeView();
}

void LFBottomNotificationView::themeView() {
    const KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
    // A theme without one of these colours gets the app's own background or text colour instead.
    const QColor base = theme.fetchThemeableColorForKey(themeKey::kListSectionHeaderBase).value_or(style::kBackground);
    const QColor text = theme.fetchThemeableColorForKey(themeKey::kListSectionHeaderText).value_or(style::kText);
    m_roundedThemedView->setBackgroundColor(base);
    for (Label *label : {m_headerLabel, m_messageLabel, m_pointLabel})
        label->setTextColor(text);
    // The match is exact, alpha included: a band that is nearly white, or translucent, gets the
    // tinted star.
    if (base == QColor::fromRgbF(1, 1, 1, 1))
        m_starImage->setImage(lf_bundleImageNamed(kStarPath));
    else
        m_starImage->setTintColor(text);
}

} // namespace qh
