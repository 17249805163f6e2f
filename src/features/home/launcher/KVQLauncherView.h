#pragma once

#include "kit/View.h"
#include "kit/scrolling/Delegate.h"
#include "platform/Device.h"
#include "platform/Signal.h"

namespace qh {

class KVQLaunchItemView;
class PageControl;
class ScrollView;

/// The grid of one page of the launcher.
struct LauncherGeometry {
    int itemsPerPage;
    QSize cellSize;
    QMargins insets;
    int lineSpacing;

    static LauncherGeometry forScreen(ScreenClass screen);
    /// Where an item lies on a page of that width. Rows are justified.
    QRect frameOfItem(int index, int pageWidth) const;
};

struct KVQLauncherViewDataSource : Delegate {
    virtual int numberOfPagesInLauncher() { return 0; }
    virtual int numberOfItemsInPage(int /*page*/) { return 0; }
    /// A new view, which the launcher takes.
    virtual KVQLaunchItemView *viewForItemOnPage(int /*page*/, int /*index*/) { return nullptr; }
};

/// Pages of icons that turn sideways, over a row of dots.
class KVQLauncherView : public View {
public:
    explicit KVQLauncherView(QWidget *parent = nullptr);

    /// With the page and the index.
    Signal<int, int> itemSelected;

    const LauncherGeometry &pageGeometry() const { return m_geometry; }
    PageControl *pageDots() const { return m_pageDots; }

    /// Also reloads.
    void setDataSource(KVQLauncherViewDataSource *dataSource);
    /// Makes every icon anew, and stays on the page.
    void reloadData();
    /// Null when there is no such item.
    KVQLaunchItemView *viewForItem(int page, int index) const { return m_pages.value(page).value(index); }

protected:
    void layoutSubviews() override;

private:
    KVQLaunchItemView *makeItem(int page, int index);

    LauncherGeometry m_geometry = LauncherGeometry::forScreen(Device::screenClass());
    DelegateRef<KVQLauncherViewDataSource> m_dataSource;
    ScrollView *m_scrollView;
    PageControl *m_pageDots;
    QList<QList<KVQLaunchItemView *>> m_pages;
};

} // namespace qh
