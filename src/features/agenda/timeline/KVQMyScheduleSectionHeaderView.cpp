/*
 * Lays out the heading of an hour in the day timeline, with the hour text followed by a line. The
 * constructor fixes the sizes of both, while layoutSubviews() only moves them, so a later change
 * of the header's width leaves the line as long as it was. A theme notice recolours the text.
 */
#include "features/agenda/timeline/KVQMyScheduleSectionHeaderView.h"

#include "kit/controls/Label.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"
#include "views/Separators.h"

namespace qh {
namespace {

constexpr int kSpacing = 10;
/// Room left for the hour at the start of the line.
constexpr int kHourRoom = 80;

} // namespace

KVQMyScheduleSectionHeaderView::KVQMyScheduleSectionHeaderView(int width, const QString &hourLabelText) {
    setObjectName(u"my_schedule_hour_header"_s);
    resize(width, 1);
    auto *separator = new KVQHorizontalSeparator(this);
    // With a width of 320 the line is 240 long; the max keeps a header narrower than 80 from
    // asking for a negative width.
    separator->setFixedWidth(std::max(0, width - kHourRoom));
    separator->useAlpha();
    m_separator = separator;

    auto *label = new Label(hourLabelText, style::font(13), themeColor(themeKey::kDetailSectionHeaderText));
    label->setParent(this);
    label->resize(label->sizeHint());
    m_hourLabel = label;

    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this,
                            [this](const Notice &notice) { themeColorsChanged(notice); });
}

QSize KVQMyScheduleSectionHeaderView::sizeHint() const {
    return {width(), m_hourLabel ? m_hourLabel->height() : 1};
}

// Line and text are centred on the middle of the header, whatever its height.
void KVQMyScheduleSectionHeaderView::layoutSubviews() {
    const int middle = height() / 2;
    if (m_hourLabel)
        m_hourLabel->move(kSpacing, middle - m_hourLabel->height() / 2);
    if (m_separator) {
        // QRect::right() is the last column inside the label, so 1 is added to reach its edge. A
        // label 40 wide covers 10 to 49, and the line starts at 60.
        const int left = m_hourLabel ? m_hourLabel->geometry().right() + 1 + kSpacing : kSpacing;
        m_separator->move(left, middle - m_separator->height() / 2);
    }
}

void KVQMyScheduleSectionHeaderView::themeColorsChanged(const Notice &notice) {
    const QStringList keys = notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList();
    if (m_hourLabel && keys.contains(themeKey::kDetailSectionHeaderText))
        m_hourLabel->setTextColor(themeColor(themeKey::kDetailSectionHeaderText));
}

} // namespace qh
