#include "features/home/launcher/KVQLauncherView.h"

#include "features/home/launcher/KVQLaunchItemView.h"
#include "kit/controls/PageControl.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/ScrollView.h"

namespace qh {
namespace {

constexpr int kMinimumItemSpacing = 1;
constexpr int kDotsHeight = 30;

} // namespace

LauncherGeometry LauncherGeometry::forScreen(ScreenClass screen) {
    switch (screen) {
    case ScreenClass::Phone4Inch:
        return {9, {100, 100}, {5, 10, 5, 10}, 0};
    case ScreenClass::Phone47Inch:
        return {9, {110, 121}, {15, 10, 15, 10}, 10};
    case ScreenClass::Phone55Inch:
        return {16, {100, 110}, {0, 10, 0, 10}, 0};
    default:
        return {6, {100, 110}, {5, 10, 5, 10}, 0};
    }
}

QRect LauncherGeometry::frameOfItem(int index, int pageWidth) const {
    const int room = pageWidth - insets.left() - insets.right();
    const int columns = std::max(1, (room + kMinimumItemSpacing) / (cellSize.width() + kMinimumItemSpacing));
    const int travel = room - cellSize.width();
    const int x = columns > 1 ? index % columns * travel / (columns - 1) : travel / 2;
    return {QPoint(insets.left() + x, insets.top() + index / columns * (cellSize.height() + lineSpacing)), cellSize};
}

KVQLauncherView::KVQLauncherView(QWidget *parent)
    : View(parent), m_scrollView(new ScrollView(Qt::Horizontal, this)), m_pageDots(new PageControl(this)) {
    m_scrollView->setPagingEnabled(true);
    m_pageDots->follow(m_scrollView);
}

void KVQLauncherView::setDataSource(KVQLauncherViewDataSource *dataSource) {
    m_dataSource = dataSource;
    reloadData();
}

void KVQLauncherView::reloadData() {
    for (const auto &page : std::exchange(m_pages, {})) {
        for (KVQLaunchItemView *item : page) {
            item->hide();
            item->deleteLater(); // Its own tap may have led here.
        }
    }
    m_pages.resize(m_dataSource->numberOfPagesInLauncher());
    for (int page = 0; page < m_pages.size(); ++page) {
        for (int index = 0; index < m_dataSource->numberOfItemsInPage(page); ++index)
            m_pages[page].append(makeItem(page, index));
    }
    m_pageDots->setNumberOfPages(static_cast<int>(m_pages.size()));
    layoutSubviews();
}

KVQLaunchItemView *KVQLauncherView::makeItem(int page, int index) {
    KVQLaunchItemView *item = m_dataSource->viewForItemOnPage(page, index);
    item->setParent(m_scrollView->contentView());
    onTap(item, [this, page, index] { itemSelected.notify(page, index); });
    item->show();
    return item;
}

void KVQLauncherView::layoutSubviews() {
    const int pageHeight = std::max(0, height() - kDotsHeight);
    m_scrollView->setGeometry(0, 0, width(), pageHeight);
    m_scrollView->setContentSize({static_cast<int>(m_pages.size()) * width(), pageHeight});
    m_pageDots->setGeometry(0, pageHeight, width(), kDotsHeight);
    for (int page = 0; page < m_pages.size(); ++page) {
        for (int index = 0; index < m_pages[page].size(); ++index)
            m_pages[page][index]->setGeometry(m_geometry.frameOfItem(index, width()).translated(page * width(), 0));
    }
}

} // namespace qh
