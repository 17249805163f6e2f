/*
 * Gives views to the elements that the layout reports in the visible rectangle, and takes them
 * back when they leave it. Changes mark data or layout as stale; arrange() then reads the counts,
 * prepares the layout, and places and measures elements in passes until no height moves. The
 * methods share m_placed, whose keys must agree with the index paths in its attributes. An anchor
 * item keeps the content still on screen while sizes around it change. Animated changes run the
 * same arrangement, then blend from the old frames to the new, with pictures in place of the views
 * that were taken.
 */
#include "kit/scrolling/ItemView.h"

#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "platform/Log.h"

#include <QApplication>
#include <QScopedValueRollback>

#include <set>

namespace qh {

namespace {

/// Each pass settles the height of at least one element; this only stops a layout that never settles.
constexpr int kMostPasses = 400;
constexpr Seconds kUpdateDuration{0.28};

// Also true when the view itself has the focus. Without a focused widget, isAncestorOf() gets null
// and answers false.
bool holdsFocus(const QWidget *view) {
    return view && view->isAncestorOf(QApplication::focusWidget());
}

// Corner and size are blended separately and rounded to whole pixels. At progress 1 the result is
// exactly the target, so no rounding error stays behind.
QRect between(const QRect &from, const QRect &to, qreal progress) {
    return {from.topLeft() + (to.topLeft() - from.topLeft()) * progress,
            from.size() + (to.size() - from.size()) * progress};
}

} // namespace

ItemView::ItemView(std::unique_ptr<CollectionLayout> layout, QWidget *parent)
    : ScrollView(Qt::Vertical, parent), m_pool(contentView()), m_focusRing(new View(this)) {
    // The counts come from pure virtual methods, which cannot be called until the derived
    // constructor runs. They wait for a later arrangement, for which m_needsReload starts out
    // true.
    setItemLayout(std::move(layout));
    addGestures();
    contentView()->installEventFilter(this);
    m_focusRing->setObjectName(u"focus_ring"_s);
    // The ring lies over the cells, so presses have to pass through it.
    m_focusRing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_focusRing->setBorder(style::faded(style::kTint, 0.7), 2);
    m_focusRing->setCornerRadius(6);
    m_focusRing->hide();
}

// The members are destroyed right after this body, and eventFilter() walks m_placed, so events of
// the content view must stop arriving first.
ItemView::~ItemView() {
    contentView()->removeEventFilter(this);
}

void ItemView::setItemLayout(std::unique_ptr<CollectionLayout> layout) {
    m_layout = std::move(layout);
    m_layout->m_view = this;
    invalidateLayout();
}

void ItemView::registerCell(const QString &identifier, ReusePool::Factory factory) {
    m_pool.registerFactory(identifier, std::move(factory));
}

// The selection goes at once, while the keyboard's item stays until arrange() has new counts to
// check it against.
void ItemView::reloadData() {
    m_needsReload = true;
    m_selected.reset();
    setNeedsLayout();
}

void ItemView::reloadItems(const QList<IndexPath> &indexPaths, bool animated) {
    applyChanges({.changedIndexPaths = indexPaths}, animated);
}

// The entries keep their place in m_placed and lose just their views, so the next arrangement asks
// the source for new ones.
void ItemView::reloadSupplementaryViews(const QString &kind) {
    for (auto &[key, placed] : m_placed) {
        if (key.first == kind)
            takeView(placed);
    }
    invalidateLayout();
}

// release() needs the pointer, so it is cleared afterwards. needsView also makes place() measure a
// self-sizing element again, whatever isMeasured says.
void ItemView::takeView(Placed &placed) {
    release(placed);
    placed.view = nullptr;
    placed.needsView = true;
}

void ItemView::invalidateLayout(bool animated) {
    m_needsPrepare = true;
    setNeedsLayout();
    // With a reload due or an arrangement running, the flags set above are enough: the frames to
    // start from are about to be replaced.
    if (animated && !m_isArranging && !m_needsReload)
        arrangeAnimated();
}

void ItemView::applyChanges(const Changeset &changes, bool animated) {
    // Until a pending reload is done, m_counts does not describe the state the changeset starts
    // from, and a running arrangement must not have its entries renumbered. A reload covers both
    // cases.
    if (m_needsReload || m_isArranging) {
        reloadData();
        return;
    }
    const QList<int> counts = readCounts();
    if (!changes.explains(m_counts, counts)) {
        logWarn("A changeset does not match the data of the list %@, which is reloaded instead", objectName());
        reloadData();
        return;
    }
    if (!changes.hasChanges())
        return;

    animated = animated && isVisible() && Animation::isEnabled();
    // The transition's callback walks m_placed, so it has to end before the entries are
    // renumbered. Subclasses are told next, while index paths still have their old numbers.
    m_transition.finish();
    willChangeItems();
    m_counts = counts;
    renumber(changes, animated);
    m_layout->prepareForChanges(changes);
    m_needsPrepare = true;
    if (animated)
        arrangeAnimated();
    else
        layoutSubviews();
}

void ItemView::applyChanges(const Changeset &changes, bool animated, IndexPath keptInPlace) {
    // The item is looked up under its old number, because the layout has not changed yet, but the
    // anchor is stored under its new one. A deleted item gives no anchor, and arrange() then picks
    // its own.
    const auto after = Renumbering(changes).indexPathAfter(keptInPlace);
    const auto item = m_layout->attributesForItem(keptInPlace);
    if (after && item && changes.hasChanges())
        m_keptInPlace = Anchor{*after, item->frame.topLeft() - contentOffset()};
    applyChanges(changes, animated);
}

void ItemView::renumber(const Changeset &changes, bool animated) {
    const Renumbering renumbering(changes);
    for (std::optional<IndexPath> *indexPath : {&m_selected, &m_current})
        *indexPath = *indexPath ? renumbering.indexPathAfter(**indexPath) : std::nullopt;
    // It still has the old numbering, and would lead to another item.
    m_destination.reset();

    // A second map is needed because new keys can equal old ones not yet handled: after an
    // insertion at the top, row 1 becomes row 2 while the old row 2 is still waiting.
    std::map<Key, Placed> survivors;
    for (auto &[key, placed] : std::exchange(m_placed, {})) {
        LayoutAttributes &attributes = placed.attributes;
        // Elements of the list as a whole have no section to renumber, and keep their view.
        if (attributes.indexPath.section == kNoSection) {
            survivors.emplace(key, placed);
            continue;
        }
        // Items follow their own index path, headers and footers their section. For the latter
        // this stays empty, which is why the test further down takes their views on each change.
        const auto after = attributes.isItem() ? renumbering.indexPathAfter(attributes.indexPath) : std::nullopt;
        const auto section = renumbering.sectionAfter(attributes.indexPath.section);
        const bool isGone = !(attributes.isItem() ? after.has_value() : section.has_value());
        const bool isChanged = attributes.isItem() && changes.changedIndexPaths.contains(attributes.indexPath);
        // The picture has to be taken before takeView() gives up the view.
        if (animated && (isGone || isChanged))
            leaveGhost(placed, isChanged && !isGone);
        placed.isChanged = animated && isChanged;
        // Changed items and supplementary views are asked for again, but start from where they were.
        if (!after || isChanged)
            takeView(placed);
        // What is gone is dropped here, after its view was released under the old index path, the
        // one didEndDisplaying() should hear.
        if (attributes.isItem() ? !after : !section)
            continue;
        attributes.indexPath = after.value_or(IndexPath{*section, attributes.indexPath.row});
        survivors.emplace(Key{attributes.kind, attributes.indexPath}, placed);
    }
    m_placed = std::move(survivors);
}

// The picture is taken now, while the view still shows the element; where it goes is asked once the layout has
// prepared for the change.
void ItemView::leaveGhost(const Placed &placed, bool isChanged) {
    if (!placed.view || placed.view->size().isEmpty())
        return;
    // The picture is made in device pixels: a view of 200 by 40 at a ratio of 2 needs 400 by 80.
    // An empty view was ruled out above, since it has nothing to paint on.
    QImage picture(placed.view->size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    placed.view->render(&picture, {}, {}, QWidget::DrawChildren);

    auto *ghost = new ImageView(picture);
    ghost->setParent(this);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture is a child of the list, not of the content, so its frame loses the scroll
    // offset: a top of 500 at offset 400 becomes 100.
    ghost->setGeometry(placed.view->geometry().translated(-contentOffset()));
    ghost->stackUnder(contentView());
    ghost->show();
    m_leaving.append({ghost, placed.attributes, isChanged});
}

void ItemView::sendOffGhosts() {
    // The list is emptied first, so each picture is sent off once. A picture may have been deleted
    // in the meantime, which its QPointer shows as null.
    for (const Leaving &leaving : std::exchange(m_leaving, {})) {
        QWidget *ghost = leaving.ghost;
        if (!ghost)
            continue;
        const auto end = m_layout->finalAttributesForDisappearingElement(leaving.attributes);
        // When the layout names no end, the picture of a changed item goes at once, while that of
        // a removed item fades out where it stands.
        if (!end && leaving.isChanged) {
            delete ghost;
            continue;
        }
        const QRect from = ghost->geometry();
        const QRect to = end ? end->frame.translated(-contentOffset()) : from;
        // A changed item's picture fades out fully even if the layout gives it an end, since a new
        // view takes over.
        const qreal fadeTo = end && !leaving.isChanged ? end->alpha : 0;
        // A picture that moves goes over the content, which it would otherwise hide behind.
        if (to != from)
            ghost->raise();
        animate(
            ghost, end && to != from ? kUpdateDuration : kFadeDuration,
            [ghost, from, to, fadeTo](qreal progress) {
                ghost->setGeometry(between(from, to, progress));
                setAlpha(ghost, 1 + (fadeTo - 1) * progress);
            },
            [ghost] { ghost->deleteLater(); });
    }
}

// Old frames are kept in view coordinates across arrange(), which may shift the offset, and are
// then turned back with the new offset. An element 100 below the corner before a shift from 400 to
// 550 starts at 650 in the content, so it seems to stay put unless it really moves.
void ItemView::arrangeAnimated() {
    m_transition.finish();
    for (auto &[key, placed] : m_placed)
        placed.origin = placed.attributes.frame.translated(-contentOffset());
    arrange();
    for (auto &[key, placed] : m_placed) {
        if (placed.origin)
            placed.origin->translate(contentOffset());
        // An entry without an origin was added by arrange(). A changed one has an origin but a new
        // view, so the layout is asked where both should come from.
        const bool isComing = !placed.origin || std::exchange(placed.isChanged, false);
        const auto start = isComing ? m_layout->initialAttributesForAppearingElement(placed.attributes) : std::nullopt;
        if (start)
            placed.origin = start->frame;
        // Without a start from the layout, new elements fade in from zero, while changed ones show
        // at full strength and move from their old frame.
        placed.isFadingIn = start ? start->alpha < 1 : !placed.origin;
        placed.startAlpha = start ? start->alpha : 0;
    }
    sendOffGhosts();
    // The first frame is applied at once, so that the final positions do not flash up before the
    // transition's first step.
    m_transitionProgress = 0;
    applyFrames();
    m_transition.start(kUpdateDuration, [this](qreal progress) {
        m_transitionProgress = progress;
        applyFrames();
        for (auto &[key, placed] : m_placed) {
            if (progress >= 1) {
                // From here on applyFrames() uses the plain frames again, and release() has no
                // alpha to restore.
                placed.origin.reset();
                placed.isFadingIn = false;
            }
        }
    });
}

// Negative answers from the source count as zero, so the other methods need not check for them.
QList<int> ItemView::readCounts() {
    QList<int> counts(std::max(0, countSections()));
    for (int section = 0; section < counts.size(); ++section)
        counts[section] = std::max(0, countItems(section));
    return counts;
}

int ItemView::numberOfSections() {
    updateCounts();
    return int(m_counts.size());
}

int ItemView::numberOfItems(int section) {
    updateCounts();
    // QList::value() gives zero for a section out of range, negative ones included.
    return m_counts.value(section);
}

bool ItemView::isValidIndexPath(IndexPath indexPath) {
    return indexPath.row >= 0 && indexPath.row < numberOfItems(indexPath.section);
}

// Queries between reloadData() and the next arrangement see the new data. m_needsReload stays set,
// so that arrange() still replaces the views. During an arrangement the counts hold still.
void ItemView::updateCounts() {
    if (m_needsReload && !m_isArranging)
        m_counts = readCounts();
}

// Asks the source itself rather than m_counts, which would not show that the data shrank without
// notice. With no sections at all, headers and other views that are not items still pass.
bool ItemView::existsInSource(const LayoutAttributes &attributes) {
    const auto [section, row] = attributes.indexPath;
    if (!attributes.isItem())
        return section < countSections() || m_counts.isEmpty();
    return section < countSections() && row < countItems(section);
}

void ItemView::layoutSubviews() {
    // Until it has been given a size, anything it measured would be for the wrong one.
    if (isVisible() || testAttribute(Qt::WA_Resized))
        arrange();
    ScrollView::layoutSubviews();
}

void ItemView::offsetChanged() {
    // The prepared size is invalid until the first arrangement, and before that there is nothing
    // to place. Afterwards, this is how scrolling brings in new elements.
    if (m_preparedSize.isValid())
        arrange();
}

void ItemView::arrange() {
    // Shifting the offset or changing the content size below can lead back here through
    // offsetChanged(); the loop in progress already takes the new offset into account.
    if (m_isArranging)
        return;
    const QScopedValueRollback arranging(m_isArranging, true);
    const QPoint offsetBefore = contentOffset();
    // At the very start no item is held, so that rows added above come into view instead of being
    // scrolled past. An item named by applyChanges() takes precedence, and holds for this one
    // arrangement.
    const bool isAtStart = clamped(offsetBefore) == minimumOffset();
    const auto anchor = m_keptInPlace ? std::exchange(m_keptInPlace, std::nullopt)
                        : isAtStart   ? std::nullopt
                                      : findAnchor();

    // The flag is cleared before the work, so that a reloadData() called from place() stays
    // pending for the next arrangement.
    if (std::exchange(m_needsReload, false)) {
        m_transition.finish();
        willChangeItems();
        // Views of the whole list stay, since one may hold the search field that caused the reload.
        for (const auto &[key, placed] : std::exchange(m_placed, {})) {
            if (placed.attributes.indexPath.section == kNoSection)
                m_placed.emplace(key, placed);
            else
                release(placed);
        }
        m_counts = readCounts();
        // With the keyboard on row 9 and five rows left, there is no item to stay on.
        if (m_current && !isValidIndexPath(*m_current))
            m_current.reset();
        m_needsPrepare = true;
    }
    if (m_needsPrepare || m_layout->shouldInvalidateForSize(m_preparedSize, size())) {
        setAxes(m_layout->scrollAxes());
        m_layout->prepare();
        m_needsPrepare = false;
        followLayout(anchor);
        // New sizes can mean another width, so self-sizing elements are measured again. Cells are
        // decorated anew because their neighbours may have changed.
        for (auto &[key, placed] : m_placed) {
            placed.isMeasured = false;
            if (auto *cell = dynamic_cast<Cell *>(placed.view.data()); cell && placed.attributes.isItem())
                decorate(cell, placed.attributes.indexPath);
        }
    }
    m_preparedSize = size();
    placeVisibleElements(anchor);
    // A destination lasts while the list is moving or hidden, as heights may still change. Once
    // the list is at rest, keeping it would pull later scrolling back.
    if (isVisible() && !isMoving())
        m_destination.reset();
}

// Items have an empty kind, which sorts before the others in m_placed, so this finds the first
// item in view. Its position is its distance from the view's corner.
std::optional<ItemView::Anchor> ItemView::findAnchor() const {
    for (const auto &[key, placed] : m_placed) {
        if (placed.attributes.isItem() && placed.attributes.frame.intersects(visibleRect()))
            return Anchor{placed.attributes.indexPath, placed.attributes.frame.topLeft() - contentOffset()};
    }
    return std::nullopt;
}

void ItemView::followLayout(const std::optional<Anchor> &anchor) {
    if (const auto item = anchor ? m_layout->attributesForItem(anchor->indexPath) : std::nullopt) {
        // With the anchor 100 below the corner at offset 400, a new top of 650 gives a drift of
        // 650 - 400 - 100 = 150, and the offset goes to 550. A list that scrolls both ways is not
        // shifted.
        const QPoint drift = item->frame.topLeft() - contentOffset() - anchor->position;
        shiftOffset(axes() == Qt::Vertical     ? QPoint(0, drift.y())
                    : axes() == Qt::Horizontal ? QPoint(drift.x(), 0)
                                               : QPoint());
    }
    setContentSize(m_layout->contentSize());
}

void ItemView::placeVisibleElements(const std::optional<Anchor> &anchor) {
    QList<LayoutAttributes> wanted;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        approachDestination();
        wanted = m_layout->attributesInRect(visibleRect());
        // Views that went out of sight are released before new ones are made, so that their cells
        // can be reused at once. Later passes keep what they placed until the heights settle.
        if (pass == 0)
            releaseAllBut(wanted);
        // Stops at the first height that changed, because the frames after it are out of date. The
        // next pass asks the layout for them again.
        if (std::ranges::all_of(wanted, [this](const LayoutAttributes &attributes) { return place(attributes); }))
            break;
        followLayout(anchor);
    }
    releaseAllBut(wanted);
    restack();
    applyFrames();
}

/// False when the element turned out to have another height, which moves those after it.
bool ItemView::place(const LayoutAttributes &attributes) {
    // A first visit creates the entry here, with needsView set.
    Placed &placed = m_placed[{attributes.kind, attributes.indexPath}];
    placed.attributes = attributes;
    const bool needsMeasure = attributes.isSelfSizing && (!placed.isMeasured || placed.needsView);
    if (!needsMeasure && !placed.needsView)
        return true;
    if (!existsInSource(attributes)) {
        reloadData(); // The data shrank, and nobody said so.
        return true;
    }
    // A height that is known comes first, so that the view is filled in at its true size, if it is in view at all.
    const auto knownHeight = needsMeasure ? m_layout->knownHeight(attributes) : std::nullopt;
    // On a change this returns before a view is made, since the element may have moved out of
    // sight. If it is still wanted, the next pass finds the height unchanged and goes on.
    if (knownHeight && m_layout->setMeasuredHeight(attributes, *knownHeight))
        return false;
    // An unknown height also differs from 0, so its view is made for measuring. A height known to
    // be zero needs no view.
    if (placed.needsView && knownHeight != 0)
        giveView(placed);
    // Set even if the height below turns out different, so that the next pass takes it as settled
    // instead of measuring again.
    placed.isMeasured = true;
    if (!needsMeasure || knownHeight)
        return true;
    const int height = placed.view ? fittingHeight(placed.view, attributes.frame.width()) : 0;
    return !m_layout->setMeasuredHeight(attributes, height);
}

void ItemView::giveView(Placed &placed) {
    const LayoutAttributes &attributes = placed.attributes;
    QWidget *view = nullptr;
    // Items come from the subclass, decorations from the factory that the layout holds for their
    // kind, and everything else from the subclass again.
    if (attributes.isItem()) {
        view = makeCell(attributes.indexPath);
    } else if (const auto found = m_layout->m_decorations.find(attributes.kind);
               found != m_layout->m_decorations.end()) {
        m_pool.registerFactory(attributes.kind, found->second);
        view = m_pool.takeOrMake(attributes.kind);
    } else {
        view = makeSupplementaryView(attributes.kind, attributes.indexPath);
    }
    placed.view = view;
    // Cleared even when the source gave null, so that it is not asked again in each pass.
    placed.needsView = false;
    if (!view)
        return;

    // Has to be read before setParent(): a view that came without a parent is the list's to delete
    // in release().
    placed.isDisposable = !view->parent();
    if (view->parent() != contentView())
        view->setParent(contentView());
    // The frame is set before willDisplay(), so that the cell is filled in at its true width.
    view->setGeometry(attributes.frame);
    auto *cell = dynamic_cast<Cell *>(view);
    if (cell && attributes.isItem()) {
        if (m_selected == attributes.indexPath)
            cell->setSelected(true);
        decorate(cell, attributes.indexPath);
        willDisplay(cell, attributes.indexPath);
    }
    view->show();
    if (cell)
        cell->describe();
    // A view new to the content lies on top of its siblings, which can break the order by zIndex.
    m_needsRestack = true;
}

void ItemView::releaseAllBut(const QList<LayoutAttributes> &wanted) {
    std::set<Key> keys;
    for (const LayoutAttributes &attributes : wanted)
        keys.emplace(attributes.kind, attributes.indexPath);
    for (auto entry = m_placed.begin(); entry != m_placed.end();) {
        Placed &placed = entry->second;
        if (keys.contains(entry->first)) {
            ++entry;
        } else if (const auto item = placed.attributes.isItem() && holdsFocus(placed.view)
                                         ? m_layout->attributesForItem(placed.attributes.indexPath)
                                         : std::nullopt) {
            // The layout did not list this row among the wanted ones, so its attributes are
            // fetched separately to follow changes above it.
            placed.attributes = *item; // A row that is being typed into outlasts a scroll.
            ++entry;
        } else {
            // The iterator moves on before its entry is taken out, and the entry has left the map
            // before release() calls into the subclass.
            release(m_placed.extract(entry++).mapped());
        }
    }
}

void ItemView::release(const Placed &placed) {
    QWidget *view = placed.view;
    // A view that has since been given another parent is no longer the list's to hide or delete.
    if (!view || view->parent() != contentView())
        return;
    // Hiding the focused widget would make Qt pass the focus to some other one, so the list takes
    // it first.
    if (holdsFocus(view))
        setFocus();
    view->hide();
    if (placed.isFadingIn)
        setAlpha(view, 1);
    auto *cell = dynamic_cast<Cell *>(view);
    if (cell && cell == m_pressedCell)
        std::exchange(m_pressedCell, nullptr)->setHighlighted(false);
    if (cell && placed.attributes.isItem())
        didEndDisplaying(cell, placed.attributes.indexPath);

    // A cell with an identifier goes back to the pool and a disposable view is deleted. A view
    // that came with a parent stays hidden, and a cell among these loses its selection mark.
    if (cell && !cell->reuseIdentifier().isEmpty())
        m_pool.put(cell);
    else if (placed.isDisposable)
        view->deleteLater();
    else if (cell)
        cell->setSelected(false);
}

void ItemView::restack() {
    if (!std::exchange(m_needsRestack, false))
        return;
    std::multimap<int, QWidget *> byHeight;
    for (const auto &[key, placed] : m_placed) {
        if (placed.view && placed.attributes.zIndex != 0)
            byHeight.emplace(placed.attributes.zIndex, placed.view);
    }
    // Raising in rising order leaves the highest on top: with 1 and 5, the 5 is raised last. Below
    // zero it runs the other way, -1 before -5, so that -5 ends up at the bottom. Views at zero
    // stay between them.
    for (auto above = byHeight.upper_bound(0); above != byHeight.end(); ++above)
        above->second->raise();
    for (auto below = std::reverse_iterator(byHeight.lower_bound(0)); below != byHeight.rend(); ++below)
        below->second->lower();
}

void ItemView::applyFrames() {
    for (auto &[key, placed] : m_placed) {
        if (placed.view) {
            const QRect frame = placed.attributes.frame.translated(placed.sidewaysShift, 0);
            placed.view->setGeometry(placed.origin ? between(*placed.origin, frame, m_transitionProgress) : frame);
            // From a start of 0.2, half way through gives 0.2 + 0.8 * 0.5 = 0.6.
            if (placed.isFadingIn)
                setAlpha(placed.view, placed.startAlpha + (1 - placed.startAlpha) * m_transitionProgress);
        }
    }
    updateFocusRing();
}

// The other entries are set back to zero, so at most one cell is held aside at a time.
void ItemView::setSidewaysShift(IndexPath indexPath, int shift) {
    for (auto &[key, placed] : m_placed)
        placed.sidewaysShift = key == Key{{}, indexPath} ? shift : 0;
    applyFrames();
}

void ItemView::scrollToItem(IndexPath indexPath, ScrollPosition position, bool animated) {
    if (isValidIndexPath(indexPath))
        setOutFor({indexPath, position}, animated);
}

void ItemView::setOutFor(const Destination &destination, bool animated) {
    if (animated && isVisible()) {
        arrange();
        // A move to the present offset sets the list in motion, and approachDestination() then
        // steers that motion, as it animates while isMoving() is true.
        moveTo(contentOffset(), true);
    } else {
        stopScrolling();
    }
    // Stored after the calls above, because arrange() drops the destination of a visible list at
    // rest, and offsetRequested() would clear it too.
    m_destination = destination;
    // A running arrangement turns the call below away, so another one is asked for.
    if (m_isArranging)
        setNeedsLayout();
    layoutSubviews();
}

void ItemView::scrollToBottom(bool animated) {
    // Empty sections at the end are skipped: counts of 4, 2 and 0 lead to section 1, row 1.
    // Without a single item, the plain scroll view takes over.
    for (int section = numberOfSections() - 1; section >= 0; --section) {
        if (m_counts[section] > 0) {
            setOutFor({{section, m_counts[section] - 1}, ScrollPosition::End, true}, animated);
            return;
        }
    }
    ScrollView::scrollToBottom(animated);
}

// Heights on the way are only guesses, so the destination is worked out anew whenever more is known.
void ItemView::approachDestination() {
    const auto item = m_destination ? m_layout->attributesForItem(m_destination->indexPath) : std::nullopt;
    if (!item)
        return;
    // The frame grows upward by the height pinned above the item, so that the item does not end up
    // beneath it: a top of 300 under 40 pinned counts as 260. Centering uses the item's own frame.
    const QRect frame = item->frame.adjusted(0, -m_layout->pinnedHeightAbove(item->indexPath), 0, 0);
    const QRect room = rect() - contentInset();
    QPoint offset = offsetRevealing(frame);
    switch (m_destination->position) {
    case ScrollPosition::Nearest:
        break;
    case ScrollPosition::Start:
        offset = frame.topLeft() - room.topLeft();
        break;
    case ScrollPosition::Center:
        offset = item->frame.center() - room.center();
        break;
    case ScrollPosition::End:
        offset = frame.bottomRight() - room.bottomRight();
        break;
    }
    // Jumps when the list is still, and redirects the motion when it is moving.
    moveTo(m_destination->isBottom ? maximumOffset() : offset, isMoving());
}

// The layout may first choose another place to stop, and the scroll view then treats that as the
// proposal.
QPoint ItemView::restingOffset(QPoint proposed, QPointF velocity) {
    return ScrollView::restingOffset(m_layout->targetContentOffset(proposed, velocity), velocity);
}

Cell *ItemView::placedCell(const std::optional<IndexPath> &indexPath) const {
    const auto found = indexPath ? m_placed.find({{}, *indexPath}) : m_placed.end();
    // The cast relies on entries with an empty kind being filled by makeCell(). The result is null
    // if the view has been taken or deleted.
    return found == m_placed.end() ? nullptr : static_cast<Cell *>(found->second.view.data());
}

Cell *ItemView::cellAt(IndexPath indexPath) {
    // Applies pending changes first, so that the answer fits the present data.
    layoutSubviews();
    return placedCell(indexPath);
}

QWidget *ItemView::supplementaryViewAt(const QString &kind, IndexPath indexPath) {
    layoutSubviews();
    const auto found = m_placed.find({kind, indexPath});
    return found == m_placed.end() ? nullptr : found->second.view.data();
}

std::optional<IndexPath> ItemView::indexPathFor(const QWidget *view) const {
    for (const auto &[key, placed] : m_placed) {
        if (placed.attributes.isItem() && placed.view && placed.view->isAncestorOf(view))
            return placed.attributes.indexPath;
    }
    return std::nullopt;
}

std::optional<IndexPath> ItemView::indexPathAt(QPoint point) {
    layoutSubviews();
    for (const auto &[key, placed] : m_placed) {
        if (placed.attributes.isItem() && placed.attributes.frame.contains(point))
            return placed.attributes.indexPath;
    }
    return std::nullopt;
}

QList<IndexPath> ItemView::visibleIndexPaths() {
    layoutSubviews();
    QList<IndexPath> indexPaths;
    for (const auto &[key, placed] : m_placed) {
        // m_placed can also hold a focused row that has been scrolled away, so being in the map is
        // not enough.
        if (placed.attributes.isItem() && placed.view && placed.attributes.frame.intersects(visibleRect()))
            indexPaths << placed.attributes.indexPath;
    }
    return indexPaths;
}

QList<Cell *> ItemView::visibleCells() {
    QList<Cell *> cells;
    for (const IndexPath &indexPath : visibleIndexPaths())
        cells << placedCell(indexPath);
    return cells;
}

// Asks the layout rather than m_placed, so it also answers for items out of view, whose heights
// may still be estimates.
QRect ItemView::rectForItem(IndexPath indexPath) {
    arrange();
    return m_layout->attributesForItem(indexPath).value_or(LayoutAttributes()).frame;
}

bool ItemView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == contentView() && event->type() == QEvent::LayoutRequest) {
        // Some cell's content has changed, and with it perhaps its height.
        for (auto &[key, placed] : m_placed)
            placed.isMeasured = false;
        layoutSubviews();
    }
    // The event is observed, not consumed, so the content view still handles it.
    return false;
}

} // namespace qh
