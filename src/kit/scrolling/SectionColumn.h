#pragma once

#include <QMargins>
#include <QPointer>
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
    /// Content whose last item ends above the bottom of `view` (the one the column scrolls in, or the column itself)
    /// moves down by half the room under that item, the column's top taken as the view's. The room is the view's
    /// height, not the column's, which a scrolled column outgrows by the insets below its last item. Null leaves the
    /// content at the top.
    void setCentresShortContentIn(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SectionLayout *m_layout;
    QPointer<QWidget> m_centringView;
};

} // namespace qh
