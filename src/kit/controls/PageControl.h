#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

class ScrollView;

/// A row of dots that says which page is shown. It is blank with fewer than two pages.
class PageControl : public View {
public:
    explicit PageControl(QWidget *parent = nullptr);

    /// The user asked for the page before or after.
    Signal<int> changed;

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int count);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    /// The current page's dot; the others are a paler shade of it.
    void setColor(const QColor &color);
    /// Shows the page of a paging scroll view from now on, and turns it.
    void follow(ScrollView *scrollView);

    QSize sizeHint() const override;

protected:
    void draw(QPainter &painter) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qreal dotX(int page) const;
    void turn(int direction);

    QColor m_color = style::kText;
    int m_numberOfPages = 0;
    int m_currentPage = 0;
};

} // namespace qh
