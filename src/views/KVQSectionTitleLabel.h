#pragma once

#include "kit/controls/Label.h"

namespace qh {

/// A section's title, in the theme's colour for titles over a page's own background.
class KVQSectionTitleLabel : public Label {
public:
    explicit KVQSectionTitleLabel(const QString &text = {}, QWidget *parent = nullptr);
};

} // namespace qh
