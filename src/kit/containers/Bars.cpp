/*
 * Implements the navigation bar, the toolbar and the tab bar on a common base. Setters store a
 * value and, where children depend on it, call refresh(), which passes items and colours down to
 * the rows, the title or the tabs. The navigation bar also refreshes when its current item reports
 * a change. Tabs paint themselves and read the bar's colours as they do so, so repainting the bar
 * is enough to recolour them.
 */
#include "kit/containers/Bars.h"

#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/containers/BarItemRow.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"

#include <QBoxLayout>
#include <QPainter>

namespace qh {
namespace {

constexpr int kSideMargin = 6;

/// A picture of a bar that fades away above it.
class Afterimage : public View {
public:
    // The picture is taken before the view becomes a child of the bar, so it does not contain the
    // view itself.
    explicit Afterimage(QWidget *bar) : m_picture(bar->grab()) {
        setParent(bar);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(bar->size());
        show();
        const auto step = [this](qreal progress) {
            m_opacity = 1 - progress;
            update();
        };
        // The job belongs to an animation that is a member of this object, so the object is
        // deleted later and not from inside its own callback.
        m_fade.start(kFadeDuration, step, [this] { deleteLater(); });
    }

private:
    void draw(QPainter &painter) override {
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

    QPixmap m_picture;
    qreal m_opacity = 1;
    Animation m_fade;
};

} // namespace

// Does not call refresh(), which is pure virtual at this stage; a subclass does so once its
// children exist.
Bar::Bar(Qt::Edge hairlineEdge, int height, QWidget *parent)
    : View(style::kBackground, parent), m_hairlineEdge(hairlineEdge) {
    setFixedHeight(height);
    setShowsHairline(true);
}

void Bar::setBackgroundImage(const Image &image) {
    m_backgroundImage = image;
    update();
}

void Bar::setTintColor(const QColor &color) {
    m_tintColor = color;
    refresh();
}

void Bar::setShowsHairline(bool shows) {
    m_showsHairline = shows;
    setHairlines(shows ? Qt::Edges(m_hairlineEdge) : Qt::Edges());
}

bool Bar::triggerBackItem() {
    // The list is a copy that lives as long as the loop, so the item survives even if its action
    // gives the bar other items. A disabled back item is passed over.
    for (const BarButtonItemPtr &item : shownItems()) {
        if (item->role() == BarButtonItem::Role::Back && item->isEnabled()) {
            item->trigger();
            return true;
        }
    }
    return false;
}

void Bar::draw(QPainter &painter) {
    m_backgroundImage.paint(painter, rect());
}

// NavigationBar

NavigationBar::NavigationBar(QWidget *parent)
    : Bar(Qt::BottomEdge, kHeight, parent), m_titleLabel(new Label(this)), m_leftRow(new BarItemRow(this)),
      m_rightRow(new BarItemRow(this)) {
    m_titleLabel->setFont(style::boldFont(17));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Puts the bar's own item in place, so m_item is not null from here on, as topItem() and
    // leftItems() require. The label and both rows must exist by now, because this refreshes them.
    setTopItem(nullptr);
}

// Stops listening before the members go, and detaches the title view so that it is not deleted as
// a child of the bar. A title view that another parent has taken over is left alone.
NavigationBar::~NavigationBar() {
    m_itemChanges.disconnect();
    if (m_titleView && m_titleView->parentWidget() == this)
        m_titleView->setParent(nullptr);
}

void NavigationBar::setTopItem(std::shared_ptr<NavigationItem> item, BarButtonItemPtr backItem) {
    // The former item must no longer refresh the bar once another one is shown.
    m_itemChanges.disconnect();
    m_item = item ? std::move(item) : m_ownItem;
    m_backItem = std::move(backItem);
    m_itemChanges = m_item->changed.connect(this, [this] { refresh(); });
    refresh();
}

// Must be called before the content changes, since it takes its picture at once. The afterimage is
// a child of the bar and deletes itself when it has faded.
void NavigationBar::crossFade() {
    if (isVisible() && Animation::isEnabled())
        new Afterimage(this);
}

void NavigationBar::setTitleColor(const QColor &color) {
    m_titleColor = color;
    refresh();
}

// An item's own left items take precedence over the back item, which also stays away when the item
// hides it.
BarButtonItems NavigationBar::leftItems() const {
    if (m_item->leftBarButtonItems().isEmpty() && m_backItem && !m_item->hidesBackButton())
        return {m_backItem};
    return m_item->leftBarButtonItems();
}

BarButtonItems NavigationBar::shownItems() const {
    return leftItems() + m_item->rightBarButtonItems();
}

void NavigationBar::refresh() {
    const BarButtonItems &right = m_item->rightBarButtonItems();
    m_leftRow->setItems(leftItems(), tintColor());
    // Reversed because a row runs from left to right: with the items A and B, A ends up at the
    // outer edge and B to its left.
    m_rightRow->setItems({right.crbegin(), right.crend()}, tintColor());

    // Swaps title views only when they differ. The old one is released if it is still a child of
    // this bar; the new one needs show() because setParent() hides it.
    if (m_titleView != m_item->titleView()) {
        if (m_titleView && m_titleView->parentWidget() == this)
            m_titleView->setParent(nullptr);
        m_titleView = m_item->titleView();
        if (m_titleView) {
            m_titleView->setParent(this);
            m_titleView->show();
        }
    }
    m_titleLabel->setText(m_item->title());
    m_titleLabel->setTextColor(m_titleColor);
    m_titleLabel->setVisible(!m_titleView);
    // A new title or new buttons need a new arrangement even though the bar's size has not
    // changed.
    layoutSubviews();
}

void NavigationBar::layoutSubviews() {
    const int leftWidth = m_leftRow->sizeHint().width();
    const int rightWidth = m_rightRow->sizeHint().width();
    m_leftRow->setGeometry(kSideMargin, 0, leftWidth, height());
    m_rightRow->setGeometry(width() - kSideMargin - rightWidth, 0, rightWidth, height());

    // The title is centred in the bar for as long as that keeps it clear of the buttons.
    const int start = std::max(style::kMargin, kSideMargin + leftWidth + 4);
    // Take a bar 360 wide, rows of 48 and 96, and a kMargin below 58: the title starts at 58 at
    // the earliest and has 360 - 58 - 106 = 196 of room.
    const int room = std::max(0, width() - start - std::max(style::kMargin, kSideMargin + rightWidth + 4));
    QWidget *title = m_titleView ? m_titleView.data() : m_titleLabel;
    QSize size = fittingSize(title).boundedTo({room, height()});
    if (m_titleView && (title->sizePolicy().expandingDirections() & Qt::Horizontal))
        size.setWidth(room);
    // In that example a title 180 wide would be centred at 90, but the upper limit is 58 + 196 -
    // 180 = 74, so it moves left and ends right where the room does. The width was bounded by the
    // room, which keeps the upper limit from falling below the lower one, as std::clamp requires.
    const int x = std::clamp((width() - size.width()) / 2, start, start + room - size.width());
    title->setGeometry({QPoint(x, (height() - size.height()) / 2), size});
}

// Toolbar

Toolbar::Toolbar(QWidget *parent) : Bar(Qt::TopEdge, kHeight, parent), m_row(new BarItemRow(this)) {
    fill(this, m_row, {kSideMargin, 0, kSideMargin, 0});
}

void Toolbar::setItems(BarButtonItems items) {
    m_items = std::move(items);
    refresh();
}

void Toolbar::refresh() {
    m_row->setItems(m_items, tintColor());
}

BarButtonItems Toolbar::shownItems() const {
    return m_items;
}

// TabBar

class TabBar::Tab : public Button {
public:
    Tab(TabBar *bar, std::shared_ptr<TabBarItem> item) : m_bar(bar), m_item(std::move(item)) {
        // The layout ignores the tabs' size hints, so a long caption does not make its tab wider
        // than the others.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        m_item->changed.connect(this, [this] { refresh(); });
        refresh();
    }

private:
    void refresh() {
        setTitle(m_item->title());
        setObjectName(m_item->accessibilityIdentifier());
        setAccessibleDescription(m_item->badgeValue());
    }

    // Draws the whole tab without the base class. The pill's rectangle places icon, caption and
    // badge, even when no pill is painted.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.5 : 1);
        const QColor color = isSelected() ? m_bar->tintColor() : m_bar->unselectedColor();
        const Image &icon = isSelected() ? m_item->selectedIcon() : m_item->icon();
        painter.setFont(style::font(icon ? 11 : 14, isSelected() ? QFont::DemiBold : QFont::Medium));
        const QString caption = painter.fontMetrics().elidedText(title(), Qt::ElideRight, width() - 12);

        QRectF pill(0, 0, icon ? 58 : painter.fontMetrics().horizontalAdvance(caption) + 28, 30);
        // With an icon the pill spans 6 to 36 from the top and the caption 38 to 53, within a bar
        // of 58. Without one the pill is centred and holds the caption itself.
        pill.moveCenter({width() / 2.0, icon ? 21 : height() / 2.0});
        if (isSelected() && m_bar->m_indicatorFillsTab) {
            painter.fillRect(QRectF(0, 0, width(), height() - 1), m_bar->selectionIndicatorColor());
        } else if (isSelected()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_bar->selectionIndicatorColor());
            painter.drawRoundedRect(pill, 15, 15);
        }
        if (icon)
            icon.fitted({24, 24}).paintCentered(painter, pill, color);
        painter.setPen(color);
        const QRectF titleFrame = icon ? QRectF(0, pill.bottom() + 2, width(), 15) : pill;
        // The sign is turned round, so a positive offset moves the caption up. The pill and the
        // icon stay where they are.
        painter.drawText(titleFrame.translated(0, -m_bar->m_titleOffset), Qt::AlignCenter, caption);
        drawBadge(painter, m_item->badgeValue(), pill.topRight() + QPointF(icon ? -4 : 4, -2));
        if (style::showsFocus(this))
            style::drawFocusRing(painter, rect().adjusted(2, 2, -2, -2), 10, m_bar->tintColor());
    }

    TabBar *m_bar;
    std::shared_ptr<TabBarItem> m_item;
};

TabBar::TabBar(QWidget *parent) : Bar(Qt::TopEdge, kHeight, parent) {
    // Installs the layout to which setItems() adds the tabs.
    row().into(this);
}

void TabBar::setItems(QList<std::shared_ptr<TabBarItem>> items) {
    // The list is emptied first. Deletion is deferred because a tap on one of these tabs may have
    // led here.
    for (Tab *tab : std::exchange(m_tabs, {})) {
        tab->hide();
        tab->deleteLater();
    }
    for (const auto &item : items) {
        auto *tab = new Tab(this, item);
        // The index is the list's size before the tab is appended, so the third tab reports 2.
        tab->tapped.connect(this, [this, index = int(m_tabs.size())] { tabTapped.notify(index); });
        layout()->addWidget(tab);
        m_tabs.append(tab);
    }
    refresh();
}

// Does not notify tabTapped. An index that matches no tab, such as -1, leaves them all unselected.
void TabBar::setSelectedIndex(int index) {
    m_selectedIndex = index;
    refresh();
}

void TabBar::setUnselectedColor(const QColor &color) {
    m_unselectedColor = color;
    refresh();
}

QColor TabBar::selectionIndicatorColor() const {
    // Worked out anew at every call, so the wash follows the tint until a colour is set.
    return m_indicatorColor.value_or(style::faded(tintColor(), 0.12));
}

void TabBar::setSelectionIndicatorColor(const QColor &color) {
    m_indicatorColor = color;
    refresh();
}

void TabBar::setSelectionIndicatorFillsTab(bool fillsTab) {
    m_indicatorFillsTab = fillsTab;
    refresh();
}

void TabBar::setTitleOffset(int offset) {
    m_titleOffset = offset;
    refresh();
}

void TabBar::refresh() {
    for (int index = 0; index < m_tabs.size(); ++index)
        m_tabs[index]->setSelected(index == m_selectedIndex);
    // Repaints the tabs along with the bar, which brings in changes of colour, fill and title
    // offset.
    update();
}

} // namespace qh
