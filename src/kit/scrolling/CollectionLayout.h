#pragma once

#include "kit/scrolling/Changeset.h"
#include "platform/Text.h"

#include <QRect>
#include <QString>

#include <functional>
#include <map>

namespace qh {

class Cell;
class ItemView;

/// In place of a height: as tall as the view itself needs.
inline constexpr int kAutomaticHeight = -1;

/// The section of a supplementary view that belongs to the whole list.
inline constexpr int kNoSection = -1;

inline const QString kSectionHeader = u"SectionHeader"_s;
inline const QString kSectionFooter = u"SectionFooter"_s;

/// Where a layout puts one element, in the coordinates of the content.
struct LayoutAttributes {
    IndexPath indexPath;
    QRect frame;
    /// Empty for an item; otherwise the kind of a supplementary or decoration view.
    QString kind;
    /// Higher lies on top.
    int zIndex = 0;
    /// The height is only a guess until the view has been measured; see CollectionLayout::setMeasuredHeight().
    bool isSelfSizing = false;
    /// Read only where an element comes or goes with a changeset.
    qreal alpha = 1;

    bool isItem() const { return kind.isEmpty(); }
};

/// Decides where the elements of a collection go. It is asked on every scrolled frame, so work things out in prepare().
class CollectionLayout {
public:
    virtual ~CollectionLayout() = default;

    /// Null until the layout has been given to a view.
    ItemView *collectionView() const { return m_view; }
    /// Has the layout prepared afresh before it is next asked.
    void invalidateLayout();
    /// Decorations are the layout's own views; the data source is not asked for them.
    void registerDecoration(const QString &kind, std::function<Cell *()> factory);

    virtual Qt::Orientations scrollAxes() const { return Qt::Vertical; }
    /// Called after a reload, a changeset, a change of size or an invalidation.
    virtual void prepare() = 0;
    virtual QSize contentSize() const = 0;
    virtual QList<LayoutAttributes> attributesInRect(const QRect &rect) const = 0;
    virtual std::optional<LayoutAttributes> attributesForItem(IndexPath indexPath) const = 0;
    virtual std::optional<LayoutAttributes> attributesForSupplementaryView(const QString &, IndexPath) const {
        return std::nullopt;
    }

    virtual bool shouldInvalidateForSize(QSize before, QSize after) const { return before != after; }
    /// Told of a changeset before the prepare() that follows it.
    virtual void prepareForChanges(const Changeset &) {}
    /// Where an element that an animated change brings in, or a changed element's new view, starts; asked after the
    /// prepare(). Nothing leaves it to the view: a fade in at its place, or a move from where the element stood.
    virtual std::optional<LayoutAttributes> initialAttributesForAppearingElement(const LayoutAttributes &) const {
        return std::nullopt;
    }
    /// Where an element that an animated change removes, or a changed element's former view, ends, as numbered before
    /// the change; asked after the prepare(). Nothing leaves it to the view: a removed element fades where it stood,
    /// and a changed one's former view is simply replaced. A former view that moves fades out over the new one.
    virtual std::optional<LayoutAttributes> finalAttributesForDisappearingElement(const LayoutAttributes &) const {
        return std::nullopt;
    }
    /// The height of a self-sizing element, if the layout can tell without measuring its view.
    virtual std::optional<int> knownHeight(const LayoutAttributes &) { return std::nullopt; }
    /// Takes the height that a self-sizing element turned out to need. True when that moved anything.
    virtual bool setMeasuredHeight(const LayoutAttributes &, int) { return false; }
    /// How much of the view's top a pinned header would cover above this item.
    virtual int pinnedHeightAbove(IndexPath) const { return 0; }
    /// Where the user's scroll comes to rest.
    virtual QPoint targetContentOffset(QPoint proposed, QPointF /*velocity*/) { return proposed; }

private:
    friend class ItemView;

    ItemView *m_view = nullptr;
    std::map<QString, std::function<Cell *()>> m_decorations;
};

} // namespace qh
