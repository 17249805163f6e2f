#pragma once

#include <QMargins>
#include <QWidget>

namespace qh {

class SectionLayout;

/// A section's insets, and the room between its items.
struct SectionSpacing {
    QMargins insets;
    int lineSpacing = 0;
    bool operator==(const SectionSpacing &) const = default;
};

/// A column of sections, as a grouped list lays them out: each section has its own insets and its own spacing
/// between its items, and sections follow one another without a gap of their own. An inset may be negative, which
/// draws a section into the one before it. Items take the section's width inside its insets and their own height
/// for that width; hidden items take no room.
class SectionColumn : public QWidget {
public:
    using Spacing = SectionSpacing;

    explicit SectionColumn(QWidget *parent = nullptr);

    /// Adds a section of these items (null ones are left out) and answers its number.
    int addSection(const QList<QWidget *> &items, const Spacing &spacing = {});
    int sectionCount() const;
    QList<QWidget *> items(int section) const;
    Spacing spacing(int section) const;
    void setSpacing(int section, const Spacing &spacing);
    /// Content whose last item ends above the column's bottom is moved down by half the room under that item,
    /// instead of resting at the top.
    void setCentresShortContent(bool centres);

private:
    SectionLayout *m_layout;
};

} // namespace qh
