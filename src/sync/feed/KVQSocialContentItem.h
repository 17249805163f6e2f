#pragma once

#include "platform/Value.h"

#include <QDateTime>

#include <memory>

namespace qh {

/// One activity of the social feed, as the feed service sends it or the feed cache stores it: an attendee's share of
/// a post, a check-in or a session, or a post from an outside network. Its data changes only as a whole, when a like
/// or flag comes back from the server. A feed may hold tens of thousands, so each keeps its members as compact JSON
/// and reads one when asked for it.
class KVQSocialContentItem {
public:
    using Ptr = std::shared_ptr<KVQSocialContentItem>;
    using List = QList<Ptr>;
    enum class Kind { Share, Generic, Tweet, Instagram, Flickr };

    /// Null for an activity of a kind the feed does not show.
    static Ptr socialContentItemWithSocialFeedData(const Value::Object &data);

    Kind kind() const { return m_kind; }
    bool isShare() const { return m_kind == Kind::Share; }

    const QString &shareID() const { return m_id; }
    const QString &shareType() const { return m_verb; }
    /// Such as "2030-05-21T10:00:00+02:00". Absent when it is none, or past the years of any event.
    std::optional<QDateTime> publishedDate() const;
    /// The date by which the feed's copy orders its posts, newest first: never later than `now`, so that posts dated
    /// ahead count as made now, and keep the order that the feed gave them.
    std::optional<QDateTime> sortDate(const QDateTime &now) const;
    Value actor() const { return parsed(m_members.actor); }
    Value object() const { return parsed(m_members.object); }
    Value target() const { return parsed(m_members.target); }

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
    /// No post reaches so many likes or comments; a count past it, or below zero, is none.
    static constexpr qint64 kLargestCount = 1'000'000'000;
    /// 0 when the post gives none.
    qint64 likesTotalLikes() const;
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

    /// The server's reply to a like or unlike holds the post's new "likes". Whether it did.
    bool updateLikesForLocalCache(const Value &reply);
    void updateFlagIncludesYouForLocalCache(bool flagged);

    /// Equal when of the same kind with the same id.
    bool isEqual(const KVQSocialContentItem &other) const;

private:
    struct Members {
        QByteArray actor, object, target;
    };
    KVQSocialContentItem(Kind kind, QString id, QString verb, QString published, Members members)
        : m_kind(kind), m_id(std::move(id)), m_verb(std::move(verb)), m_published(std::move(published)),
          m_members(std::move(members)) {}
    /// As compact JSON: an object as it is, a text as the JSON it holds; empty when absent.
    static QByteArray compacted(const Value &member);
    /// Parsed; absent when empty or when it is no object.
    static Value parsed(const QByteArray &member);
    Value::Object changedObject(const QString &name, const Value &value) const;

    Kind m_kind;
    QString m_id, m_verb, m_published;
    Members m_members;
    std::optional<qint64> m_commentsTotal;
    /// Set once the author's picture is known, to none when there is none.
    mutable std::optional<MaybeText> m_avatarURL;
};

} // namespace qh
