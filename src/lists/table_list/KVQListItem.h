#pragma once

#include "lists/table_list/KVQTableItem.h"
#include "platform/Signal.h"

namespace qh {

/// A row of a template or custom list. It knows which record it stands for, and can bookmark that.
class KVQListItem : public KVQSubtitleTableItem, public MainThreadObject {
public:
    using KVQSubtitleTableItem::KVQSubtitleTableItem;

    /// The record's table, or one of its views.
    QString table;
    MaybeText oid;
    /// Where the picture is on the server, and where its copy goes.
    MaybeText assetUrl, assetPath;
    bool isEmphasized = false;

    /// As last read from the database.
    bool isBookmarked() const { return m_isBookmarked; }
    void setBookmarked(bool isBookmarked);
    Signal<> bookmarkChanged;

    /// Sets or removes the bookmark, unless a signed-out user is asked first and goes to log in.
    void toggleBookmark();

private:
    void writeToggledBookmark();

    bool m_isBookmarked = false;
};

} // namespace qh
