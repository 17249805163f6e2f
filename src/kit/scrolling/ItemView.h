#pragma once

#include "kit/Animation.h"
#include "kit/scrolling/CollectionLayout.h"
#include "kit/scrolling/ReusePool.h"
#include "kit/scrolling/ScrollView.h"

#include <typeinfo>

namespace qh {

enum class ScrollPosition { Nearest, Start, Center, End };

/// What tables and collections share: only the elements in view have a view, and those are reused as they scroll.
///
/// A view that a data source hands over is the list's from then on. One from dequeue() is reused; one that came without
/// a parent is deleted once off screen; one that came with a parent (make it with the list as that) is only hidden.
class ItemView : public ScrollView {
public:
    ~ItemView() override;

    /// A cell of this class, reused if possible and made from the arguments if not.
    template <class CellType, class... Arguments>
    CellType *dequeue(Arguments &&...arguments) {
        const QString identifier = QString::fromLatin1(typeid(CellType).name());
        Cell *cell = m_pool.take(identifier);
        return static_cast<CellType *>(
            cell ? cell : m_pool.adopt(new CellType(std::forward<Arguments>(arguments)...), identifier));
    }
    /// For lists whose view models name their cells, and for classes that come in several makes.
    template <class CellType>
    void registerCell(const QString &identifier) {
        registerCell(identifier, [] { return new CellType; });
    }
    void registerCell(const QString &identifier, ReusePool::Factory factory);
    Cell *dequeueCell(const QString &identifier) { return m_pool.takeOrMake(identifier); }
    /// The identifiers that were registered, in no order.
    QStringList registeredCellIdentifiers() const { return m_pool.identifiers(); }

    /// Asks the data source for everything anew, before the next paint or query. The scroll position stays.
    void reloadData();
    /// Call it after the data has changed. Rows in view keep their place on screen; a changeset that does not match
    /// the data is logged and becomes a reload.
    void applyChanges(const Changeset &changes, bool animated = true);
    /// The same, keeping that item, numbered as before the change, where it is on screen, such as the first of the
    /// rows below those that the change adds.
    void applyChanges(const Changeset &changes, bool animated, IndexPath keptInPlace);
    void reloadItems(const QList<IndexPath> &indexPaths, bool animated = false);
    void reloadSupplementaryViews(const QString &kind);
    /// Asks for sizes anew, and keeps the cells.
    void invalidateLayout(bool animated = false);

    int numberOfSections();
    /// Zero for a section that does not exist.
    int numberOfItems(int section);
    bool isValidIndexPath(IndexPath indexPath);

    /// Null unless the item is in view.
    Cell *cellAt(IndexPath indexPath);
    QWidget *supplementaryViewAt(const QString &kind, IndexPath indexPath);
    /// The place of a cell, or of the cell around a widget.
    std::optional<IndexPath> indexPathFor(const QWidget *view) const;
    /// The item in view at a point of the content.
    std::optional<IndexPath> indexPathAt(QPoint point);
    /// In order.
    QList<IndexPath> visibleIndexPaths();
    QList<Cell *> visibleCells();
    /// In the coordinates of the content; empty when there is no such item.
    QRect rectForItem(IndexPath indexPath);
    /// Does nothing when there is no such item. It may be called before the view has its size.
    void scrollToItem(IndexPath indexPath, ScrollPosition position = ScrollPosition::Start, bool animated = false);
    void scrollToBottom(bool animated = false) override;

    std::optional<IndexPath> selectedIndexPath() const { return m_selected; }
    /// Marks an item without telling the delegate.
    void selectItem(std::optional<IndexPath> indexPath);
    void deselect() { selectItem(std::nullopt); }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    /// Leaves a tapped item selected. By default it only lights up while pressed.
    void setKeepsSelection(bool keeps) { m_keepsSelection = keeps; }

protected:
    ItemView(std::unique_ptr<CollectionLayout> layout, QWidget *parent);

    virtual int countSections() = 0;
    virtual int countItems(int section) = 0;
    virtual Cell *makeCell(IndexPath indexPath) = 0;
    virtual QWidget *makeSupplementaryView(const QString &kind, IndexPath indexPath) = 0;
    virtual bool canSelect(IndexPath indexPath) = 0;
    virtual void didSelect(IndexPath indexPath) = 0;
    /// False when a long press means nothing there.
    virtual bool didLongPress(IndexPath indexPath) = 0;
    virtual void willDisplay(Cell *cell, IndexPath indexPath) = 0;
    virtual void didEndDisplaying(Cell *cell, IndexPath indexPath) = 0;
    /// A cell came into view, or its neighbours changed.
    virtual void decorate(Cell *, IndexPath) {}
    /// The cells are about to be renumbered or replaced.
    virtual void willChangeItems() {}

    CollectionLayout &itemLayout() const { return *m_layout; }
    void setItemLayout(std::unique_ptr<CollectionLayout> layout);
    /// Brings counts, layout and views up to date.
    void arrange();
    /// The item that the keyboard is on.
    std::optional<IndexPath> currentIndexPath() const { return m_current; }
    /// Holds one cell to the side of its place.
    void setSidewaysShift(IndexPath indexPath, int shift);

    QPoint restingOffset(QPoint proposed, QPointF velocity) override;
    void offsetChanged() override;
    void offsetRequested() override { m_destination.reset(); }
    void layoutSubviews() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// An element that is in view.
    struct Placed {
        LayoutAttributes attributes;
        QPointer<QWidget> view;
        bool needsView = true;
        bool isDisposable = false;
        bool isMeasured = false;
        int sidewaysShift = 0;
        /// Its frame before the running transition.
        std::optional<QRect> origin;
        bool isFadingIn = false;
        qreal startAlpha = 0;
        /// Its view has been taken by a change, and another is to come in its place.
        bool isChanged = false;
    };
    /// The picture of an element that a change took away, until it has gone.
    struct Leaving {
        QPointer<QWidget> ghost;
        LayoutAttributes attributes;
        bool isChanged = false;
    };
    using Key = std::pair<QString, IndexPath>;

    /// An item that is to keep its distance from the view's corner while the layout changes around it.
    struct Anchor {
        IndexPath indexPath;
        QPoint position;
    };

    struct Destination {
        IndexPath indexPath;
        ScrollPosition position;
        /// On past the item, to the very end of the content.
        bool isBottom = false;
    };

    // Placing, in ItemView.cpp.
    QList<int> readCounts();
    void updateCounts();
    bool existsInSource(const LayoutAttributes &attributes);
    std::optional<Anchor> findAnchor() const;
    void followLayout(const std::optional<Anchor> &anchor);
    void setOutFor(const Destination &destination, bool animated);
    void approachDestination();
    void placeVisibleElements(const std::optional<Anchor> &anchor);
    bool place(const LayoutAttributes &attributes);
    void giveView(Placed &placed);
    void takeView(Placed &placed);
    void releaseAllBut(const QList<LayoutAttributes> &wanted);
    void release(const Placed &placed);
    void restack();
    void applyFrames();
    void renumber(const Changeset &changes, bool animated);
    void leaveGhost(const Placed &placed, bool isChanged);
    void sendOffGhosts();
    void arrangeAnimated();

    // Pointer and keyboard, in ItemViewInput.cpp.
    void addGestures();
    std::optional<IndexPath> selectableItemAround(const QWidget *touched);
    bool isSelectable(IndexPath indexPath);
    void activate(IndexPath indexPath);
    std::optional<IndexPath> adjacentItem(IndexPath indexPath, int direction) const;
    std::optional<IndexPath> itemToward(IndexPath indexPath, int key) const;
    bool moveCurrent(int key);
    void updateFocusRing();
    Cell *placedCell(const std::optional<IndexPath> &indexPath) const;

    std::unique_ptr<CollectionLayout> m_layout;
    ReusePool m_pool;
    QList<int> m_counts;
    std::map<Key, Placed> m_placed;
    QList<Leaving> m_leaving;
    QSize m_preparedSize;
    std::optional<Destination> m_destination;
    /// Kept in place by the next arrangement, rather than the first item in view.
    std::optional<Anchor> m_keptInPlace;

    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_current;
    QPointer<Cell> m_pressedCell;
    View *m_focusRing;

    Animation m_transition;
    qreal m_transitionProgress = 1;

    bool m_needsReload = true;
    bool m_needsPrepare = true;
    bool m_needsRestack = false;
    bool m_isArranging = false;
    bool m_isUsingKeyboard = false;
    bool m_allowsSelection = true;
    bool m_keepsSelection = false;
};

} // namespace qh
