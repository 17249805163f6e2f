#pragma once

#include "kit/controls/ImageView.h"
#include "polling/model/TXPRecord.h"

#include <QColor>
#include <QFont>

namespace qh {

/// The colours and type of the survey being shown, from its own style, with the kit's look where it says nothing.
struct SurveyLook {
    QColor background;
    QColor questionText;
    QColor responseText;
    /// Behind a choice, and the filled part of a slider.
    QColor responseBackground;
    QColor button;
    QColor buttonText;
    /// Whether the style gives these colours itself.
    bool hasBackgroundColor = false;
    bool hasResponseBackground = false;
    bool responseBold = false;
    bool responseItalic = false;
    /// The picture behind the pages, stored with the survey under this address; none shows only the colour.
    MaybeText backgroundImageUrl;
    /// Filled or fitted when the style says so, else tiled.
    ContentMode backgroundImageMode = ContentMode::Tile;

    static SurveyLook current();
    QFont responseFont(qreal size = 16) const;
};

} // namespace qh
