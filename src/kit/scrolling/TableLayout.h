#pragma once

#include "kit/scrolling/CollectionLayout.h"

#include <vector>

namespace qh {

class TableView;

inline const QString kTableHeader = u"TableHeader"_s;
inline const QString kTableFooter = u"TableFooter"_s;

/// Heights one below the other, in which finding a position and changing a height both take logarithmic time
/// (a Fenwick tree).
class HeightIndex {
public:
    explicit HeightIndex(std::vector<int> heights = {});

    int count() const { return int(m_heights.size()); }
    int height(int index) const { return m_heights[index]; }
    void setHeight(int index, int height);
    /// Puts entries of one height before the index, in time that grows with the entries after it.
    void insert(int index, int count, int height);
    int top(int index) const;
    /// How many entries end above the position, not counting those that end right on it.
    int countAbove(int position) const;

private:
    std::vector<int> m_heights;
    std::vector<int> m_sums;
};

/// Stacks a table's header, each section's header, rows and footer, and the table's footer. All heights start as
/// guesses and are settled as they come into view, so a long table costs no more to scroll than a short one.
class TableLayout : public CollectionLayout {
public:
    explicit TableLayout(TableView &table) : m_table(table) {}

    void prepare() override;
    QSize contentSize() const override;
    QList<LayoutAttributes> attributesInRect(const QRect &rect) const override;
    std::optional<LayoutAttributes> attributesForItem(IndexPath indexPath) const override;
    std::optional<LayoutAttributes> attributesForSupplementaryView(const QString &kind,
                                                                   IndexPath indexPath) const override;
    bool shouldInvalidateForSize(QSize before, QSize after) const override { return before.width() != after.width(); }
    void prepareForChanges(const Changeset &changes) override;
    std::optional<int> knownHeight(const LayoutAttributes &attributes) override;
    bool setMeasuredHeight(const LayoutAttributes &attributes, int height) override;
    int pinnedHeightAbove(IndexPath indexPath) const override;

private:
    int sectionCount() const { return int(m_sectionStarts.size()) - 1; }
    int sectionOf(int element) const;
    std::optional<int> find(const QString &kind, IndexPath indexPath) const;
    LayoutAttributes attributesAt(int element) const;
    LayoutAttributes pinnedHeader(int section) const;
    /// Makes room for rows added at the end of one section, keeping everything else; false when the changes are other.
    bool appendRows(const Changeset &changes, int rowGuess);

    TableView &m_table;
    HeightIndex m_heights;
    /// Whether an element was ever measured, and whether since the last prepare().
    std::vector<bool> m_isMeasured;
    std::vector<bool> m_isSettled;
    /// The element that is each section's header, and at the end the table's footer.
    std::vector<int> m_sectionStarts{1};
    std::optional<Changeset> m_changes;
    int m_width = 0;
    /// The table's guesses that the heights were last prepared with.
    struct Guesses {
        int row = 0;
        int header = 0;
        int footer = 0;
        bool operator==(const Guesses &) const = default;
    };
    std::optional<Guesses> m_guesses;
};

} // namespace qh
