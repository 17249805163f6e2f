#pragma once

#include "kit/Animation.h"
#include "kit/scrolling/Changeset.h"

#include <QObject>

namespace qh {

class Button;
class PanGesture;
class TableView;
class View;

/// Slides a table's row aside to uncover its delete button. One row at a time; a tap elsewhere or a scroll closes it.
class SwipeToDelete : public QObject {
public:
    explicit SwipeToDelete(TableView &table);

    std::optional<IndexPath> row() const { return m_row; }
    /// Uncovers the button and gives it the focus. False when the row cannot be deleted.
    bool open(IndexPath row);
    void close(bool animated);

private:
    bool take(std::optional<IndexPath> row);
    void endSwipe();
    void slideTo(int uncovered);
    void uncover(int width);
    int openWidth() const;

    TableView &m_table;
    PanGesture *m_pan;
    /// Covers the table while a row is open, to take the tap that closes it.
    View *m_shield;
    Button *m_button;
    std::optional<IndexPath> m_row;
    int m_uncovered = 0;
    int m_uncoveredAtPress = 0;
    Animation m_slide;
};

} // namespace qh
