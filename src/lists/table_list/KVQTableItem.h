#pragma once

#include "kit/Image.h"
#include "platform/Owner.h"
#include "platform/Value.h"

#include <functional>
#include <memory>

namespace qh {

class KVQBaseHttpClient;
class LFURLIntent;

/// One row of a table list. Rows are shared: make them with `std::make_shared`.
class KVQTableItem {
public:
    explicit KVQTableItem(MaybeText text = {}, std::shared_ptr<LFURLIntent> intent = {}, Value userInfo = {});
    virtual ~KVQTableItem();

    MaybeText text;
    /// What a tap opens.
    std::shared_ptr<LFURLIntent> intent;
    /// Whatever the list wants to remember about the row, such as the boxed record.
    Value userInfo;
    /// A heading, for the lists that show one with each row.
    MaybeText header;
    bool selectable = true;
    /// For a row that acts instead of opening something.
    std::function<void()> onSelect;
};

using KVQTableItemPtr = std::shared_ptr<KVQTableItem>;
using KVQTableItems = QList<KVQTableItemPtr>;

class KVQSubtitleTableItem : public KVQTableItem {
public:
    /// With a URL, a tap opens that.
    explicit KVQSubtitleTableItem(MaybeText text = {}, MaybeText subtitle = {}, const MaybeText &url = {});

    MaybeText subtitle;
    Image image;
};

/// A row that can fetch its picture.
class KVQTableImageItem : public KVQSubtitleTableItem, public MainThreadObject {
public:
    using KVQSubtitleTableItem::KVQSubtitleTableItem;

    /// The picture's URL.
    const MaybeText &assetFileName() const { return m_assetFileName; }
    /// Starts to fetch `image`, which shows the next time that the row gets a cell.
    void setAssetFileName(const MaybeText &url);
    /// Fetches the pictures of all such rows.
    static KVQBaseHttpClient &imageClient();

    qsizetype badgeCount = 0;

private:
    MaybeText m_assetFileName;
};

/// A row that follows the transfer of a record's file.
class KVQTableProgressItem : public KVQTableImageItem {
public:
    using KVQTableImageItem::KVQTableImageItem;

    bool inProgress() const { return progress > 0; }

    MaybeText oid;
    /// From 0 to 1.
    float progress = 0;
};

} // namespace qh
