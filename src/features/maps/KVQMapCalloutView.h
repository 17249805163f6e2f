#pragma once

#include "features/maps/KVQMapDataSource.h"
#include "kit/Animation.h"
#include "kit/View.h"
#include "kit/scrolling/Cell.h"
#include "kit/scrolling/TableView.h"

class QGraphicsEffect;

namespace qh {

class KVQMapAnnotationView;
class Label;
class TapGesture;

/// The drawn speech bubble that a pin opens above itself: a dark rounded body with a stem down to the pin, three
/// white lines, and a pop as it appears. A tap opens the page of its line.
class KVQMapCalloutView : public View {
public:
    static constexpr int kContentHeight = 60;
    static constexpr QSize kStemSize{30, 15};
    static constexpr int kOffsetFromParentY = -8;
    static constexpr int kYShadowOffset = 6;

    static int calloutWidth();
    static QSize stemSize() { return kStemSize; }

    /// Creates itself with the pin's annotation; the pin sets its frame and stem.
    explicit KVQMapCalloutView(KVQMapAnnotationView *annotationView, int style = 0, QWidget *parent = nullptr);

    KVQMapAnnotationView *annotationView() const { return m_annotationView; }
    /// The x of the stem's tip, in the bubble's own coordinates.
    qreal calloutViewStemOffsetX() const { return m_stemOffsetX; }
    void setCalloutViewStemOffsetX(qreal x);
    bool isAnimating() const { return m_isAnimating; }
    void setAnimateInDelay(Seconds delay) { m_animateInDelay = delay; }

    Label *titleTextLabel();
    Label *subtitleTextLabel();
    Label *extraSubtitleTextLabel();
    /// The height of the body and stem: the same for every single bubble, whatever its lines.
    virtual int calloutHeight() const;
    /// How far above the foot of its frame the stem's tip is drawn.
    static constexpr int kStemTipAboveFoot = 9;

    /// The tap: nothing while it pops in, nor for a floor plan's own place.
    void calloutViewWasTapped();

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    /// The point lies on the body, not on the stem's strip.
    bool isOnBody(QPoint point) const;

    QPointer<KVQMapAnnotationView> m_annotationView;
    TapGesture *m_tap = nullptr;

private:
    void animateIn();

    Label *m_titleTextLabel = nullptr;
    Label *m_subtitleTextLabel = nullptr;
    Label *m_extraSubtitleTextLabel = nullptr;
    qreal m_stemOffsetX = 0;
    Seconds m_animateInDelay{};
    bool m_isAnimating = false;
    /// A fade (setAlpha) puts an effect of its own in the pop's place and deletes the pop.
    QPointer<QGraphicsEffect> m_popEffect;
    Animation m_pop;
    QImage m_shadow;
    std::pair<QSize, qreal> m_shadowKey;
};

/// A row of a table bubble: title, subtitle and a third line, in white.
class KVQMapTableViewCalloutViewCell : public Cell {
public:
    explicit KVQMapTableViewCalloutViewCell(QWidget *parent = nullptr);

    void setItem(const KVQMapCalloutViewItem &item);
    Label *titleLabel() const { return m_title; }
    /// The groove above and below: the first row has only the one below, the last only the one above. A row paints
    /// the groove above it, the one below lying over the next row.
    void setSeparators(bool top, bool bottom);

protected:
    void draw(QPainter &painter) override;
    void prepareForReuse() override;

private:
    Label *m_title;
    Label *m_detail;
    Label *m_extraDetail;
    bool m_hasTopSeparator = false;
    bool m_hasBottomSeparator = false;
};

/// The bubble of a place with two or more lines: up to three rows show, more scroll.
class KVQMapTableViewCalloutView : public KVQMapCalloutView, TableViewDataSource, TableViewDelegate {
public:
    static constexpr int kMaximumDisplayedRowCount = 3;
    static constexpr int kRowHeight = 60;

    KVQMapTableViewCalloutView(KVQMapAnnotationView *annotationView, int style, KVQMapCalloutViewItems items,
                               QWidget *parent = nullptr);

    int cellCount() const { return int(m_items.size()); }
    TableView *tableView() const { return m_tableView; }
    int calloutHeight() const override;

protected:
    void layoutSubviews() override;

private:
    int numberOfRows(TableView &, int) override { return cellCount(); }
    Cell *cellForRow(TableView &, IndexPath index) override;
    std::optional<int> heightForRow(TableView &, IndexPath) override { return kRowHeight; }
    void didSelectRow(TableView &, IndexPath index) override;

    KVQMapCalloutViewItems m_items;
    TableView *m_tableView;
};

} // namespace qh
