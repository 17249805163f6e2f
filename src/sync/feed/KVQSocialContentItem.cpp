/*
 * Turns one activity, from the service or from a cache row, into an item, and an item back into a
 * cache row. The factory settles kind and id once and keeps actor, object and target as JSON
 * bytes, which the getters parse again at each call. The two update methods swap the object's
 * bytes as a whole, so that later getters and the next row show the change. The author's picture
 * and a comment count that was set are held beside those bytes and do not enter the row.
 */
#include "sync/feed/KVQSocialContentItem.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Strings.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "platform/Log.h"

namespace qh {
namespace {

// The verb decides first: a share is a share whatever its object holds. Only a "post" is told
// apart by its object's type, so {"verb": "Post", "object": {"objectType": "tweet"}} gives Tweet,
// and another verb gives none.
std::optional<KVQSocialContentItem::Kind> kindOf(const Value::Object &data) {
    using Kind = KVQSocialContentItem::Kind;
    const QString verb = data.value(u"verb"_s).toText().toLower();
    if (verb == u"share"_s)
        return Kind::Share;
    if (verb != u"post"_s)
        return std::nullopt;
    Value object = data.value(u"object"_s);
    // A cache row holds the object as JSON text where the service sends an object; both must end
    // up as the same value before the type is read.
    if (object.isText())
        object = object.toText().isEmpty() ? Value() : objectFromJSONString(object.toText());
    // A missing type counts as generic, but a type that is present and not in the table, such as
    // "video", gives no kind.
    const QString type = object[u"objectType"_s].asText().value_or(u"generic"_s);
    static const QMap<QString, Kind> kinds = {{u"tweet"_s, Kind::Tweet},
                                              {u"instagram"_s, Kind::Instagram},
                                              {u"flickr"_s, Kind::Flickr},
                                              {u"generic"_s, Kind::Generic}};
    const auto kind = kinds.find(type);
    return kind == kinds.end() ? std::nullopt : std::optional(*kind);
}

} // namespace

KVQSocialContentItem::Ptr KVQSocialContentItem::socialContentItemWithSocialFeedData(const Value::Object &activity) {
    // Rows made by parametersWithUpdateDate() name the id "oid". The choice goes by presence: an
    // "id" that is there decides, even if it turns out unusable, and "oid" is not tried after it.
    const MaybeText id = outside::id(activity.contains(u"id"_s) ? activity.value(u"id"_s) : activity.value(u"oid"_s));
    if (!id) {
        logWarn("Passed over an activity of the feed without an id");
        return nullptr;
    }
    const auto kind = kindOf(activity);
    if (!kind)
        return nullptr;
    // The constructor is private, which std::make_shared could not reach.
    return Ptr(new KVQSocialContentItem(*kind, *id, activity.value(u"verb"_s).toText(),
                                        activity.value(u"published"_s).toText(),
                                        {compacted(activity.value(u"actor"_s)), compacted(activity.value(u"object"_s)),
                                         compacted(activity.value(u"target"_s))}));
}

// A text is taken over unparsed, so malformed JSON shows only when parsed() reads it as absent. A
// null, number or list gives empty bytes, as does an object that cannot be written.
QByteArray KVQSocialContentItem::compacted(const Value &member) {
    QByteArray json;
    if (member.isText())
        json = member.toText().toUtf8();
    else if (member.isObject())
        json = dataWithJsonObject(member).value_or(QByteArray());
    // Made with room to spare, which tens of thousands of posts would keep.
    json.squeeze();
    return json;
}

Value KVQSocialContentItem::parsed(const QByteArray &member) {
    // Copies kept before absent members were stored as such hold an empty text for them.
    if (member.isEmpty())
        return Value();
    const Value value = jsonObject(member);
    // jsonObject() reads lists too, so the type has to be checked here for the getters to look up
    // members by name.
    return value.isObject() ? value : Value();
}

std::optional<QDateTime> KVQSocialContentItem::publishedDate() const {
    // The offset is applied: "2030-05-21T10:00:00+02:00" becomes 08:00 UTC. A text without an
    // offset is read as local time.
    const QDateTime date = QDateTime::fromString(m_published, Qt::ISODate);
    return outside::date(date.isValid() ? std::optional(date.toUTC()) : std::nullopt);
}

std::optional<QDateTime> KVQSocialContentItem::sortDate(const QDateTime &now) const {
    return outside::noLaterThan(publishedDate(), now);
}

qint64 KVQSocialContentItem::likesTotalLikes() const {
    return outside::integer<qint64>(object()[u"likes"_s][u"totalItems"_s], 0, kLargestCount).value_or(0);
}

bool KVQSocialContentItem::likesIncludesYou() const {
    return KVQIsAuthenticatedUser() && object()[u"likes"_s][u"includesYou"_s].toBool();
}

bool KVQSocialContentItem::flagIncludesYou() const {
    return KVQIsAuthenticatedUser() && object()[u"flag"_s][u"includesYou"_s].toBool();
}

// A total set by setCommentsTotalComments() outranks the one in the post's object for as long as
// this item lives.
std::optional<qint64> KVQSocialContentItem::commentsTotalComments() const {
    if (m_commentsTotal)
        return m_commentsTotal;
    // A count written as a text counts as well.
    Value total = object()[u"comments"_s][u"totalItems"_s];
    if (total.isText())
        total = total.toText().trimmed();
    return outside::integer<qint64>(lf_numberWithKey(Value::Object{{u"total"_s, total}}, u"total"_s, Value()), 0,
                                    kLargestCount);
}

MaybeText KVQSocialContentItem::avatarURL() const {
    // The outer optional tells whether the search is over, the inner one whether it found a
    // picture. A known "none" therefore returns here without another database query.
    if (m_avatarURL)
        return *m_avatarURL;
    if (const MaybeText image = actorImage(); lf_hasText(image)) {
        m_avatarURL = image;
        return image;
    }
    const Attendee::Ptr author =
        actorIdent().isEmpty() ? nullptr : Attendee::findByIdent(currentAttendeeDatabaseQueue(), actorIdent());
    // Nothing is stored here, which is what lets a later call find an attendee who has arrived
    // since.
    if (!author)
        return std::nullopt;
    const std::optional<Url> scaled = author->avatarUrl && author->avatarUrl->startsWith(u"http"_s)
                                          ? urlWithScaledAssetUrlString(author->avatarUrl)
                                          : std::nullopt;
    // Both branches have the type MaybeText, so "none" is stored as a finished search. Assigning
    // std::nullopt directly would empty the outer optional, and the next line would read a value
    // that is not there.
    m_avatarURL = scaled ? MaybeText(scaled->absoluteString()) : std::nullopt;
    return *m_avatarURL;
}

QString KVQSocialContentItem::uniqueIdentifier() const {
    QString identifier = shareID();
    // A share with the id "shares:41" gives "41".
    return isShare() ? identifier.remove(u"shares:"_s) : identifier;
}

// The row can go back through the factory: "oid" serves as the id, and the members are stored as
// the JSON text they are kept as. An absent member is written as null.
Value::Object KVQSocialContentItem::parametersWithUpdateDate(const QDateTime &date) const {
    const auto text = [](const QByteArray &member) {
        return member.isEmpty() ? Value() : Value(QString::fromUtf8(member));
    };
    // In UTC and of fixed width, so that stamps compared as text fall in the order of time.
    const QString stamp = date.toUTC().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    Value::Object row = {{u"oid"_s, m_id},
                         {u"verb"_s, m_verb},
                         {u"published"_s, m_published},
                         {u"actor"_s, text(m_members.actor)},
                         {u"object"_s, text(m_members.object)},
                         {u"updated_at"_s, stamp},
                         {u"updated_by"_s, u"C"_s}};
    if (isShare())
        row.insert(u"target"_s, text(m_members.target));
    return row;
}

// Works on a copy and leaves the item as it is; the caller has to store the result through
// compacted(). A null value removes the member.
Value::Object KVQSocialContentItem::changedObject(const QString &name, const Value &value) const {
    Value::Object object = this->object().toObject();
    if (value.isNull())
        object.remove(name);
    else
        object.insert(name, value);
    return object;
}

bool KVQSocialContentItem::updateLikesForLocalCache(const Value &reply) {
    // An answer without the post's likes leaves them as they were.
    const Value likes = reply[u"likes"_s];
    if (!likes.isObject())
        return false;
    // What the answer holds of them replaces what was known, but for a URL that is none: without it the button would
    // like nothing from then on.
    Value::Object known = object()[u"likes"_s].toObject();
    const Value::Object answered = likes.toObject();
    // Merged field by field: known {"totalItems": 4, "likesUrl": "u"} and an answer {"totalItems":
    // 5, "likesUrl": ""} give 5 and "u". Fields that the answer leaves out stay.
    for (auto field = answered.begin(); field != answered.end(); ++field) {
        if (field.key() == u"likesUrl"_s && field.value().asText().value_or(QString()).isEmpty())
            continue;
        known.insert(field.key(), field.value());
    }
    m_members.object = compacted(changedObject(u"likes"_s, known));
    return true;
}

void KVQSocialContentItem::updateFlagIncludesYouForLocalCache(bool flagged) {
    Value::Object flag = object()[u"flag"_s].toObject();
    // Only this field changes, so the flag's URL stays available for the next request.
    flag.insert(u"includesYou"_s, flagged);
    m_members.object = compacted(changedObject(u"flag"_s, flag));
}

bool KVQSocialContentItem::isEqual(const KVQSocialContentItem &other) const {
    // Content does not count: two copies of a post with different like totals are equal.
    return m_kind == other.m_kind && shareID() == other.shareID();
}

} // namespace qh
