#pragma once

#include "kit/scrolling/Cell.h"

namespace qh {

class ImageView;
class KVQBookmarkButton;
class KVQListItem;
class Label;

/// The row of a template or custom list: a title over a subtitle, between a picture and a bookmark button if the
/// list has those, or an arrow when it opens something and has no bookmark. It is as tall as its texts need.
class KVQListCell : public Cell {
public:
    /// What every row of a list makes room for.
    struct Options {
        bool allowsPhoto = false;
        bool allowsBookmarks = false;
    };

    KVQListCell();

    /// The bookmark button toggles and follows the item until the cell is reused.
    void setItem(const std::shared_ptr<KVQListItem> &item, Options options);

    ImageView *imageView() const { return m_imageView; }
    KVQBookmarkButton *favoritesButton() const { return m_favoritesButton; }

private:
    ImageView *m_imageView;
    Label *m_titleLabel;
    Label *m_subtitleLabel;
    KVQBookmarkButton *m_favoritesButton;
    ImageView *m_disclosureView;
};

} // namespace qh
