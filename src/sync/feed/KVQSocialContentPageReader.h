#pragma once

#include "sync/feed/KVQSocialContentItem.h"

#include <QByteArrayView>
#include <QSet>

namespace qh {

/// Reads a page of the feed, `{"items": [activity, …], "next": link}`, as its bytes arrive, one activity at a time:
/// a page of tens of thousands of posts is never held whole, nor as one tree, and its first posts can show while the
/// rest is on its way.
class KVQSocialContentPageReader {
public:
    /// Takes the next bytes of the page, and answers the posts that they complete.
    KVQSocialContentItem::List read(QByteArrayView bytes);
    /// Once the page has come: whether it was one whole JSON object.
    bool isComplete() const { return m_state == State::Done; }
    /// Its link to the page after it, absent when there is none.
    MaybeText nextPage() const;
    /// The activities of its list, also those that make no post.
    int postCount() const { return m_postCount; }
    /// Those of them that could not be read as posts: the ids of those that had one, and how many had none, counting
    /// also the elements of the list that are no activities (a null, a text, a number).
    const QStringList &unreadIds() const { return m_unreadIds; }
    int unreadWithoutId() const { return m_unreadWithoutId; }
    /// Whether it had a list of posts, perhaps an empty one. A page without one is no page of the feed.
    bool hasItems() const { return m_hasItems; }

private:
    enum class State { Start, Members, Done, Broken };
    void endValue();
    void endOtherElement();

    State m_state = State::Start;
    /// Of the brackets open within the page's object.
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    /// The member whose key or value is being read, and where its value began.
    QByteArray m_text;
    QByteArray m_key;
    bool m_readingKey = true;
    bool m_inItems = false;
    QByteArray m_next;
    KVQSocialContentItem::List m_items;
    /// Of the posts read so far, by kind and id: a post that the page lists twice is read once.
    QSet<QString> m_seen;
    int m_postCount = 0;
    QStringList m_unreadIds;
    int m_unreadWithoutId = 0;
    /// Whether the element of the list being read is no object nor list.
    bool m_otherElement = false;
    bool m_hasItems = false;
};

} // namespace qh
