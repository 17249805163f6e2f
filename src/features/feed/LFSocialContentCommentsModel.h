#pragma once

#include "kit/scrolling/Changeset.h"
#include "platform/Dispatch.h"
#include "sync/feed/KVQSocialContentHTTPClient.h"
#include "sync/feed/KVQSocialContentItem.h"

#include <QSet>

namespace qh {

class Event;

/// One comment of a post, a "share_comments" resource as the server sent it.
class LFSocialContentCommentItem {
public:
    using Ptr = std::shared_ptr<LFSocialContentCommentItem>;

    /// Null without a resource object.
    static Ptr commentItemWithDictionary(const Value &resource);

    const Value::Object &commentDictionary() const { return m_resource; }
    MaybeText oid() const { return attribute(u"oid"_s); }
    QString body() const { return attribute(u"body"_s).value_or(QString()); }
    QString contactName() const { return attribute(u"contact_name"_s).value_or(QString()); }
    MaybeText contactAvatar() const { return attribute(u"contact_avatar"_s); }
    MaybeText contactOid() const { return attribute(u"contact_oid"_s); }
    MaybeText contactIdent() const { return attribute(u"contact_ident"_s); }
    QString flagUrl() const { return m_resource.value(u"links"_s)[u"flag"_s].toText(); }
    /// Never while signed out.
    bool flagIncludesYou() const;
    QString relativeDateStringSinceCreation() const;
    void updateFlagIncludesYouForLocalCache(bool flagged);

    /// Equal when both have an oid and the oids are equal; one without an oid equals only itself.
    bool isEqual(const LFSocialContentCommentItem &other) const;

private:
    explicit LFSocialContentCommentItem(Value::Object resource) : m_resource(std::move(resource)) {}
    MaybeText attribute(const QString &name) const { return m_resource.value(u"attributes"_s)[name].asText(); }

    Value::Object m_resource;
};

/// The rows of a post's comment thread: the post, "View Previous" while older comments remain, and the comments,
/// oldest at the top. Every change comes as a changeset for the table.
class LFSocialContentCommentsModel {
public:
    struct Row {
        enum class Kind { Post, ViewPrevious, Comment } kind;
        LFSocialContentCommentItem::Ptr comment{};
    };
    using Completion = std::function<void(const Changeset &changes, const HttpReply &reply)>;

    LFSocialContentCommentsModel(KVQSocialContentItem::Ptr contentItem, std::shared_ptr<Event> event);

    const KVQSocialContentItem::Ptr &contentItem() const { return m_contentItem; }
    /// The older page that "View Previous" loads.
    MaybeText viewPreviousUrl() const { return m_viewPreviousUrl; }

    /// Puts the post at the top and loads the newest comments.
    void loadCommentsIndex(Completion completion);
    /// Loads the comments before those shown.
    void loadCommentsNextPage(Completion completion);
    /// The new comment goes at the end.
    void postNewComment(const QString &text, Completion completion);

    int numberOfCommentItems() const { return int(m_rows.size()); }
    std::optional<Row> commentItemAtIndex(int index) const;
    /// The new row, or nothing when the comment is listed already.
    std::optional<int> addCommentItem(const LFSocialContentCommentItem::Ptr &comment);

private:
    /// A page of the thread as read from its answer, before its comments are listed.
    struct Page {
        /// False when the answer is no page of comments: then nothing changes.
        bool isPage = false;
        MaybeText next;
        /// Each with its oid as the thread compares it, if it has one.
        QList<std::pair<LFSocialContentCommentItem::Ptr, MaybeText>> comments;
    };

    void fetchPage(const QString &url, Completion completion);
    /// On any thread.
    static Page readPage(const HttpReply &reply);
    Changeset listPage(Page page);
    int commentInsertionIndex() const;
    std::optional<int> viewPreviousRow() const;
    bool isListed(const LFSocialContentCommentItem &comment) const;
    void list(const LFSocialContentCommentItem &comment);

    KVQSocialContentItem::Ptr m_contentItem;
    std::shared_ptr<Event> m_event;
    KVQSocialContentHTTPClient m_httpClient;
    QList<Row> m_rows;
    /// The oids of the comments in `m_rows`.
    QSet<QString> m_listedOids;
    MaybeText m_viewPreviousUrl;
    /// The pages of the thread asked for since its newest, that one included.
    QSet<QString> m_askedPages;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    /// Reads the pages as they come, in that order, off the main thread.
    SerialQueue m_pageReader{u"comments.pages"_s};
};

} // namespace qh
