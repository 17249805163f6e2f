#pragma once

#include "kit/View.h"
#include "kit/controllers/BarItems.h"

namespace qh {

class BarItemRow;
class Label;

/// What the bars share: a flat background with a hairline, and a tint for their items.
class Bar : public View {
public:
    QColor barColor() const { return backgroundColor(); }
    void setBarColor(const QColor &color) { setBackgroundColor(color); }
    /// Stretched over the bar, above its colour; none when null.
    void setBackgroundImage(const Image &image);
    const QColor &tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    bool showsHairline() const { return m_showsHairline; }
    void setShowsHairline(bool shows);

    /// Triggers the item with the role `Back`. Answers false when the bar shows none.
    bool triggerBackItem();

protected:
    Bar(Qt::Edge hairlineEdge, int height, QWidget *parent);

    void draw(QPainter &painter) override;
    /// Brings the bar's children up to date with its items and colours.
    virtual void refresh() = 0;
    virtual BarButtonItems shownItems() const { return {}; }

private:
    Qt::Edge m_hairlineEdge;
    bool m_showsHairline = true;
    QColor m_tintColor = style::kTint;
    Image m_backgroundImage;
};

/// Shows a navigation item: a centred title between two rows of buttons. It also serves without a stack.
class NavigationBar : public Bar {
public:
    static constexpr int kHeight = 52;

    explicit NavigationBar(QWidget *parent = nullptr);
    ~NavigationBar() override;

    /// The item shown. Until another is set, that is one of the bar's own.
    NavigationItem &topItem() const { return *m_item; }
    /// Null returns to the bar's own item. `backItem` stands in when the item has no left items.
    void setTopItem(std::shared_ptr<NavigationItem> item, BarButtonItemPtr backItem = {});

    /// Lets the bar as it looks now fade out over whatever it shows next.
    void crossFade();

    const QColor &titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);

protected:
    void refresh() override;
    BarButtonItems shownItems() const override;
    void layoutSubviews() override;

private:
    BarButtonItems leftItems() const;

    std::shared_ptr<NavigationItem> m_ownItem = std::make_shared<NavigationItem>();
    std::shared_ptr<NavigationItem> m_item;
    Connection m_itemChanges;
    BarButtonItemPtr m_backItem;
    QColor m_titleColor = style::kText;
    Label *m_titleLabel;
    QPointer<QWidget> m_titleView;
    BarItemRow *m_leftRow;
    BarItemRow *m_rightRow;
};

/// A row of buttons along the bottom of a screen.
class Toolbar : public Bar {
public:
    static constexpr int kHeight = 48;

    explicit Toolbar(QWidget *parent = nullptr);

    const BarButtonItems &items() const { return m_items; }
    void setItems(BarButtonItems items);

protected:
    void refresh() override;
    BarButtonItems shownItems() const override;

private:
    BarButtonItems m_items;
    BarItemRow *m_row;
};

/// A row of tabs, each an icon over a title. The tint is the colour of the selected one.
class TabBar : public Bar {
public:
    static constexpr int kHeight = 58;

    explicit TabBar(QWidget *parent = nullptr);

    void setItems(QList<std::shared_ptr<TabBarItem>> items);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    const QColor &unselectedColor() const { return m_unselectedColor; }
    void setUnselectedColor(const QColor &color);
    /// The pill behind the selected icon; a wash of the tint unless set.
    QColor selectionIndicatorColor() const;
    void setSelectionIndicatorColor(const QColor &color);
    /// Instead of the pill, a block of the indicator's colour as wide as the selected tab and all but a point as high.
    void setSelectionIndicatorFillsTab(bool fillsTab);
    /// Moves the titles up, or down, by so many points.
    void setTitleOffset(int offset);

    /// The user tapped a tab. The bar's owner decides whether it becomes the selected one.
    Signal<int> tabTapped;

protected:
    void refresh() override;

private:
    class Tab;

    QList<Tab *> m_tabs;
    int m_selectedIndex = 0;
    QColor m_unselectedColor = style::kSecondaryText;
    std::optional<QColor> m_indicatorColor;
    bool m_indicatorFillsTab = false;
    int m_titleOffset = 0;
};

} // namespace qh
