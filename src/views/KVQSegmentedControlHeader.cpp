/*
 * Centres a segmented control on a band of fixed height and hangs one badge over a top corner of
 * it. setBadgeCount stores which item is meant and lays out again, and layoutSubviews turns that
 * into a position. applyTheme, handed to followTheme, colours band, control and badge from the
 * navigation bar's two colours.
 */
#include "views/KVQSegmentedControlHeader.h"

#include "kit/controls/Button.h"
#include "kit/controls/SegmentedControl.h"
#include "theme/Theming.h"
#include "views/KVQBadgeCountView.h"

namespace qh {

namespace {

constexpr int kControlHeight = 32;
constexpr int kMaxControlWidth = 480;

} // namespace

KVQSegmentedControlHeader::KVQSegmentedControlHeader(const QList<LFLocalizationAndAccessibility> &items,
                                                     QWidget *parent)
    : View(parent), m_control(new SegmentedControl(QStringList(items.size()), this)),
      m_badge(new KVQBadgeCountView(0, this)) {
    setFixedHeight(kHeight);
    // The control was made with one empty segment for each item; the texts are filled in here.
    for (int index = 0; index < items.size(); ++index)
        lf_applyLocalizationAndAccessibility(m_control->segment(index), items[index]);
    m_badge->setHideOnZero(true);
    // The badge overlaps the control, so clicks on it must go through to the segment below.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    followTheme(this, [this] { applyTheme(); });
}

void KVQSegmentedControlHeader::setBadgeCount(int count, int itemIndex) {
    // The count is set before the layout, which reads the badge's width.
    m_badge->setCount(count);
    m_badgedIndex = itemIndex;
    layoutSubviews();
}

void KVQSegmentedControlHeader::applyTheme() {
    const QColor bar = themeColor(themeKey::kNavBarBackground, style::kTint);
    const QColor text = themeColor(themeKey::kNavBarText, Qt::white);
    setBackgroundColor(bar);
    m_control->setBackgroundColor(style::faded(text, 0.16));
    m_control->setColors(text, bar, text);
    m_badge->setThemed(true);
    m_badge->setBorder(bar, 1.5); // Sets it off from the marker, which has its colour.
}

void KVQSegmentedControlHeader::layoutSubviews() {
    const int controlWidth = std::min(width() - 2 * style::kMargin, kMaxControlWidth);
    m_control->setGeometry((width() - controlWidth) / 2, 8, controlWidth, kControlHeight);
    const int edge = m_control->x() + (m_badgedIndex == 0 ? 0 : controlWidth);
    // Centres the badge on the edge, then keeps it within the view. If the view is 1000 wide and
    // the control 480, the right edge is 260 + 480 = 740, and a badge 20 wide goes to x = 730.
    m_badge->move(std::min(std::max(0, edge - m_badge->width() / 2), width() - m_badge->width()), 0);
}

} // namespace qh
