#pragma once

#include "kit/scrolling/Cell.h"

namespace qh {

class ImageView;
class KVQBookmarkButton;
class KVQListItem;
class Label;

/// The row of a template or custom list: a title over a subtitle, beside a picture and before a bookmark button if the
/// list has those. It is as tall as its texts need.
class KVQListCell : public Cell {
public:
    /// What every row of a list makes room for.
    struct Options {
        bool allowsPhoto = false;
        bool allowsBookmarks = false;
    };

    /// What a row shows, and where each part of it goes.
    struct DisplayItems {
        bool hasImage = false;
        bool hasAccessory = false;
        /// Absent when there is none.
        MaybeText title;
        MaybeText subtitle;
    };
    struct Frames {
        QRectF image, accessory, title, subtitle, container;
    };
    static Frames layoutFramesForDisplayItems(const DisplayItems &items, qreal width);

    KVQListCell();

    /// The bookmark button toggles and follows the item until the cell is reused.
    void setItem(const std::shared_ptr<KVQListItem> &item, Options options);

    ImageView *imageView() const { return m_imageView; }
    KVQBookmarkButton *favoritesButton() const { return m_favoritesButton; }

    bool hasHeightForWidth() const override { return true; }
    /// What the item's texts take, and at least what a row with or without pictures does.
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;

private:
    ImageView *m_imageView;
    Label *m_titleLabel;
    Label *m_subtitleLabel;
    KVQBookmarkButton *m_favoritesButton;
    std::shared_ptr<KVQListItem> m_item;
    Options m_options;
};

} // namespace qh
