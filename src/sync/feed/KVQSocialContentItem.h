#pragma once

#include "platform/Value.h"

#include <QDateTime>

#include <memory>

namespace qh {

/// One activity of the social feed, as the feed service sends it or the feed cache stores it: an attendee's share of
/// a post, a check-in or a session, or a post from an outside network. Its data changes only as a whole, when a like
/// or flag comes back from the server.
class KVQSocialContentItem {
public:
    using Ptr = std::shared_ptr<KVQSocialContentItem>;
    using List = QList<Ptr>;
    enum class Kind { Share, Generic, Tweet, Instagram, Flickr };

    /// Null for an activity of a kind the feed does not show.
    static Ptr socialContentItemWithSocialFeedData(const Value::Object &data);

    Kind kind() const { return m_kind; }
    bool isShare() const { return m_kind == Kind::Share; }
    const Value::Object &data() const { return m_data; }

    QString shareID() const { return m_data.value(u"id"_s).toText(); }
    QString shareType() const { return m_data.value(u"verb"_s).toText(); }
    /// Such as "2030-05-21T10:00:00+02:00".
    std::optional<QDateTime> publishedDate() const;
    Value actor() const { return member(u"actor"_s); }
    Value object() const { return member(u"object"_s); }
    Value target() const { return member(u"target"_s); }

    QString displayName() const { return actor()[u"displayName"_s].toText(); }
    QString actorIdent() const { return actor()[u"ident"_s].toText(); }
    MaybeText actorImage() const { return actor()[u"image"_s].asText(); }
    /// The author's picture: the post's own, else that of the attendee with the author's ident in the selected event,
    /// scaled for the screen. Kept once found; an attendee not found yet is looked up again the next time. Main thread
    /// only, and not from within a job of the attendee database.
    MaybeText avatarURL() const;
    /// Without the blanks and line breaks around it.
    QString content() const { return object()[u"content"_s].toText().trimmed(); }
    QString objectID() const { return object()[u"id"_s].toText(); }
    QString imageURL() const { return object()[u"image"_s].toText(); }
    bool hasPhoto() const { return !imageURL().isEmpty(); }
    QString objectLink() const { return object()[u"link"_s].toText(); }
    qint64 likesTotalLikes() const { return object()[u"likes"_s][u"totalItems"_s].toInteger(); }
    /// Never while signed out.
    bool likesIncludesYou() const;
    QString likesUrl() const { return object()[u"likes"_s][u"likesUrl"_s].toText(); }
    bool flagIncludesYou() const;
    QString flagUrl() const { return object()[u"flag"_s][u"flagUrl"_s].toText(); }
    QString commentsUrl() const { return object()[u"comments"_s][u"commentsUrl"_s].asText().value_or(QString()); }
    /// Absent when the post gives none.
    std::optional<qint64> commentsTotalComments() const;
    void setCommentsTotalComments(qint64 total) { m_commentsTotal = total; }
    QString targetID() const { return target()[u"id"_s].toText(); }
    QString targetType() const { return target()[u"objectType"_s].toText(); }
    /// The id, without "shares:" for a share.
    QString uniqueIdentifier() const;

    /// The row of the feed cache, saved at that time.
    Value::Object parametersWithUpdateDate(const QDateTime &date) const;

    /// The server's reply to a like or unlike holds the post's new "likes".
    void updateLikesForLocalCache(const Value &reply);
    void updateFlagIncludesYouForLocalCache(bool flagged);

    /// Equal when of the same kind with the same id.
    bool isEqual(const KVQSocialContentItem &other) const;

private:
    KVQSocialContentItem(Kind kind, Value::Object data) : m_kind(kind), m_data(std::move(data)) {}
    /// A member stored as JSON text is parsed; one that does not parse is absent.
    Value member(const QString &name) const;
    Value::Object changedObject(const QString &name, const Value &value) const;

    Kind m_kind;
    Value::Object m_data;
    std::optional<qint64> m_commentsTotal;
    /// Set once the author's picture is known, to none when there is none.
    mutable std::optional<MaybeText> m_avatarURL;
};

} // namespace qh
