#pragma once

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
    bool questionBold = false;
    bool responseBold = false;
    bool responseItalic = false;

    static SurveyLook current();
    QFont questionFont() const;
    QFont responseFont(qreal size = 16) const;
};

} // namespace qh
