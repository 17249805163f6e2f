#pragma once

#include "kit/controls/Button.h"

namespace qh {

/// The theme's bookmark icon as a button. Selected means bookmarked; a tap does not change that by itself.
class KVQBookmarkButton : public Button {
public:
    explicit KVQBookmarkButton(bool isBookmarked = false, QWidget *parent = nullptr);

    void setBookmarked(bool isBookmarked);

private:
    void applyTheme();
};

} // namespace qh
