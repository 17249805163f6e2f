/*
 * Holds a comment thread as rows, in the order post, "View Previous" if there is an older page,
 * then comments, and turns each reply into a Changeset for the table. A fetch goes from fetchPage
 * to readPage on a worker and back to listPage on the main thread, which alone changes the rows.
 * The set of listed oids keeps a comment from appearing twice, and the set of asked pages ends a
 * thread whose links lead back on themselves. loadCommentsIndex starts all of this afresh and must
 * come before loadCommentsNextPage, which needs the link it brings.
 */
#include "features/feed/LFSocialContentCommentsModel.h"

#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Log.h"

#include <QUrl>

#include <algorithm>

namespace qh {

LFSocialContentCommentItem::Ptr LFSocialContentCommentItem::commentItemWithDictionary(const Value &resource) {
    return resource.isObject() ? Ptr(new LFSocialContentCommentItem(resource.toObject())) : nullptr;
}

// Signed out, this is false whatever the stored attribute says; the attribute itself is not
// changed.
bool LFSocialContentCommentItem::flagIncludesYou() const {
    return KVQIsAuthenticatedUser() && m_resource.value(u"attributes"_s)[u"flag_includes_you"_s].toBool();
}

// Worked out anew at each call, so a row configured again later shows the comment's current age.
QString LFSocialContentCommentItem::relativeDateStringSinceCreation() const {
    return KVQDateHelper::relativeDateStringAgoSinceDate(
        outside::date(KVQDateHelper::dateFromDbString(m_resource.value(u"attributes"_s)[u"created_at"_s])));
}

// Changes the copy held here and sends nothing. The attributes are nested inside the resource, so
// they are taken out, altered and put back; the other attributes are kept.
void LFSocialContentCommentItem::updateFlagIncludesYouForLocalCache(bool flagged) {
    Value::Object attributes = m_resource.value(u"attributes"_s).toObject();
    attributes.insert(u"flag_includes_you"_s, flagged);
    Value::Object resource = m_resource;
    resource.insert(u"attributes"_s, attributes);
    m_resource = std::move(resource);
}

// Comments are the same if their oids match. Two different objects that both lack an oid, or both
// have an empty one, are not equal.
bool LFSocialContentCommentItem::isEqual(const LFSocialContentCommentItem &other) const {
    if (this == &other)
        return true;
    const MaybeText mine = oid(), theirs = other.oid();
    return mine && theirs && !mine->isEmpty() && *mine == *theirs;
}

LFSocialContentCommentsModel::LFSocialContentCommentsModel(KVQSocialContentItem::Ptr contentItem,
                                                           std::shared_ptr<Event> event)
    : m_contentItem(std::move(contentItem)), m_event(std::move(event)), m_httpClient(m_event) {}

std::optional<LFSocialContentCommentsModel::Row> LFSocialContentCommentsModel::commentItemAtIndex(int index) const {
    return index >= 0 && index < m_rows.size() ? std::optional(m_rows[index]) : std::nullopt;
}

std::optional<int> LFSocialContentCommentsModel::viewPreviousRow() const {
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].kind == Row::Kind::ViewPrevious)
            return row;
    }
    return std::nullopt;
}

// Where the older comments go: 2 for post, "View Previous", comment; 1 for post, comment; 0 for a
// list without a post.
int LFSocialContentCommentsModel::commentInsertionIndex() const {
    if (const auto row = viewPreviousRow())
        return *row + 1;
    return !m_rows.isEmpty() && m_rows.front().kind == Row::Kind::Post ? 1 : 0;
}

// Puts a comment at the end of the thread and returns its row, or nothing if it is null or listed
// already. With a post and two comments the new row is 3.
std::optional<int> LFSocialContentCommentsModel::addCommentItem(const LFSocialContentCommentItem::Ptr &comment) {
    if (!comment || isListed(*comment))
        return std::nullopt;
    list(*comment);
    m_rows.append({Row::Kind::Comment, comment});
    return int(m_rows.size()) - 1;
}

bool LFSocialContentCommentsModel::isListed(const LFSocialContentCommentItem &comment) const {
    // One without an oid equals only itself.
    if (const MaybeText oid = comment.oid(); oid && !oid->isEmpty())
        return m_listedOids.contains(*oid);
    return std::ranges::any_of(m_rows, [&](const Row &row) { return row.comment.get() == &comment; });
}

// Has to go with every comment that joins the rows, since isListed consults this set, not the
// rows, for a comment with an oid.
void LFSocialContentCommentsModel::list(const LFSocialContentCommentItem &comment) {
    if (const MaybeText oid = comment.oid(); oid && !oid->isEmpty())
        m_listedOids.insert(*oid);
}

// Runs on the worker, so it works from the reply alone and touches no member of the model.
LFSocialContentCommentsModel::Page LFSocialContentCommentsModel::readPage(const HttpReply &reply) {
    Page page;
    // A page without its list of comments is none, nor one with entries of which none is a comment: the thread stays
    // as it is, and "View Previous" asks for the same page again.
    if (reply.error || !reply.object[u"data"_s].isArray())
        return page;
    const Value::Array entries = reply.object[u"data"_s].toArray();
    // An empty list still counts as a page, one without comments, whereas a list such as ["x"]
    // does not.
    if (!entries.isEmpty() && std::ranges::none_of(entries, [](const Value &entry) { return entry.isObject(); }))
        return page;
    page.isPage = true;
    page.next = reply.object[u"links"_s][u"next"_s].asText();
    if (page.next && page.next->isEmpty())
        page.next.reset();
    const QList<Value::Object> resources = outside::objects(reply.object[u"data"_s], u"the comments");
    page.comments.reserve(resources.size());
    for (const Value::Object &resource : resources) {
        auto comment = LFSocialContentCommentItem::commentItemWithDictionary(resource);
        // One unusable comment is passed over with a warning, and the rest of its page is still
        // listed.
        if (!comment || !outside::id(resource.value(u"attributes"_s)[u"oid"_s])) {
            logWarn("Passed over a comment of the thread without an oid");
            continue;
        }
        MaybeText oid = comment->oid();
        page.comments.append({std::move(comment), std::move(oid)});
    }
    return page;
}

// Merges an older page into the rows and returns what changed. Anything that is not a page changes
// nothing, not even the link, so the same page can be asked for again.
Changeset LFSocialContentCommentsModel::listPage(Page page) {
    Changeset changes;
    if (!page.isPage)
        return changes;
    MaybeText next = std::move(page.next);
    // An older page that names one asked for already would bring the same comments at every "View Previous".
    if (next && m_askedPages.contains(m_httpClient.pageKey(*next))) {
        logError("The thread's older page names a page already read; the thread ends there");
        next.reset();
    }
    QList<Row> added;
    // The "View Previous" row exists exactly while there is a next link: it is removed when the
    // link ends, added when one first appears, and otherwise left where it is.
    if (const auto row = viewPreviousRow(); row && !next) {
        // Removed rows are numbered as before the change, added ones as after it. If the last page
        // brings a and b to post, "View Previous", c, row 1 is removed, and a and b are added as
        // rows 1 and 2.
        changes.removedIndexPaths.append(IndexPath{0, *row});
        m_rows.removeAt(*row);
    } else if (next && !row) {
        added.append({Row::Kind::ViewPrevious});
    }
    m_viewPreviousUrl = next;
    added.reserve(added.size() + page.comments.size());
    for (auto &[comment, oid] : page.comments) {
        // A comment listed already, on this page or an earlier one, is not listed again; one without an oid equals
        // only itself, and is new.
        if (oid && !oid->isEmpty()) {
            if (m_listedOids.contains(*oid))
                continue;
            m_listedOids.insert(*oid);
        }
        added.append({Row::Kind::Comment, std::move(comment)});
    }
    // Below "View Previous", or below the post; a new "View Previous" heads what is added.
    const int index = commentInsertionIndex();
    changes.addedIndexPaths.reserve(added.size());
    for (int row = 0; row < added.size(); ++row)
        changes.addedIndexPaths.append(IndexPath{0, index + row});
    // For a first page with a link and comments a and b, the index is 1 and three rows are added:
    // post, "View Previous", a, b. A later page with a link goes in at 2, below the row that
    // stays.
    m_rows = m_rows.first(index) + added + m_rows.sliced(index);
    return changes;
}

// Without a content item nothing is loaded and the completion is not called. A first page that
// fails leaves the thread with its post row alone.
void LFSocialContentCommentsModel::loadCommentsIndex(Completion completion) {
    if (!m_contentItem)
        return;
    m_rows = {{Row::Kind::Post}};
    m_listedOids.clear();
    m_viewPreviousUrl.reset();
    // Were the old addresses kept, the second page named by the new first page would pass for one
    // already read, and the thread would end there.
    m_askedPages.clear();
    fetchPage(m_contentItem->commentsUrl(), std::move(completion));
}

// With no older page the completion is not called, so a caller should not wait for it.
void LFSocialContentCommentsModel::loadCommentsNextPage(Completion completion) {
    if (m_viewPreviousUrl)
        fetchPage(*m_viewPreviousUrl, std::move(completion));
}

void LFSocialContentCommentsModel::fetchPage(const QString &url, Completion completion) {
    // Noted when asked for, not on arrival. Asking again after a failure still works, because the
    // set is checked against the links in replies and not here.
    m_askedPages.insert(m_httpClient.pageKey(url));
    m_httpClient.fetchCommentPageAtUrl(url, [this, alive = std::weak_ptr(m_alive), completion](const HttpReply &reply) {
        // The weak pointer expires with the model, after which this must not be used. It is
        // checked once more on the main thread, as the model may go while the worker reads.
        if (alive.expired())
            return;
        // A page may hold thousands of comments: they are read on a worker, and listed on the main thread.
        m_pageReader.async([this, alive, completion, reply] {
            // Behind a shared pointer the page crosses to the main thread without being copied and
            // can be moved from there; a plain capture would be const in that lambda.
            auto page = std::make_shared<Page>(readPage(reply));
            mainQueue().async([this, alive, completion, reply, page] {
                if (alive.expired())
                    return;
                // The rows are changed before the completion runs, so the changes it receives
                // match what the model then reports.
                const Changeset changes = listPage(std::move(*page));
                if (completion)
                    completion(changes, reply);
            });
        });
    });
}

// The comment is listed from the server's reply, not from the text typed. The completion runs on
// failure too, with no changes, so its caller has to look at the reply's error.
void LFSocialContentCommentsModel::postNewComment(const QString &text, Completion completion) {
    m_httpClient.commentOnSocialContentAtUrl(
        m_contentItem ? m_contentItem->commentsUrl() : QString(), text,
        [this, alive = std::weak_ptr(m_alive), completion](const HttpReply &reply) {
            if (alive.expired())
                return;
            Changeset changes;
            if (!reply.error) {
                // No row is added if the reply holds no comment object, or one whose oid a loaded
                // page has listed already.
                if (const auto row =
                        addCommentItem(LFSocialContentCommentItem::commentItemWithDictionary(reply.object[u"data"_s])))
                    changes.addedIndexPaths.append(IndexPath{0, *row});
            }
            if (completion)
                completion(changes, reply);
        });
}

} // namespace qh
