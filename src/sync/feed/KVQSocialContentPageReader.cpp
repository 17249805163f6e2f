/*
 * Scans the page character by character, tracking only strings, brackets, colons and commas, and
 * leaves real parsing to jsonObject() once an activity's last bracket has come. All progress lives
 * in members, so the bytes may be cut anywhere, even within an escape. The bytes must come in
 * order; each call hands out the posts it completed, while the counts, the ids seen and the next
 * link build up over the whole page.
 */
#include "sync/feed/KVQSocialContentPageReader.h"

#include "foundation/Json.h"
#include "foundation/OutsideValues.h"

namespace qh {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The same pair that isEqual() compares. A share and a tweet that both have the id "7" give "0/7"
// and "2/7", so neither hides the other.
QString keyOf(const KVQSocialContentItem &item) {
    return QString::number(int(item.kind())) + u'/' + item.shareID();
}

} // namespace

KVQSocialContentItem::List KVQSocialContentPageReader::read(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (m_state == State::Broken)
            break;
        if (m_state == State::Done) {
            // Only blanks may follow the page's closing bracket; anything else makes isComplete()
            // false again.
            if (!isBlank(c))
                m_state = State::Broken;
            continue;
        }
        if (m_state == State::Start) {
            if (c == '{') {
                m_state = State::Members;
                // The page's own bracket is depth 1, the list of posts 2, and the inside of an
                // activity 3 or more.
                m_depth = 1;
            } else if (!isBlank(c)) {
                m_state = State::Broken;
            }
            continue;
        }
        const bool inKey = m_depth == 1 && m_readingKey;
        // Taken before this character changes the depth: false at an activity's opening bracket,
        // still true at its closing one. The bracket cases below rely on that.
        const bool inItem = m_inItems && m_depth > 2;
        // Of the members other than the posts, only the link to the next page is kept.
        const bool inNext = !m_readingKey && !m_inItems && m_key == "next";
        // Strings come before the switch, so that brackets, commas and colons within a text are
        // not taken for structure.
        if (m_inString) {
            if (inKey || inItem || inNext)
                m_text.append(c);
            // A backslash shields just the next character: the quote in \" does not end the
            // string, while in \\" the second backslash uses up the shield and the quote does.
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            continue;
        }
        switch (c) {
        case '"':
            m_inString = true;
            if (m_inItems && m_depth == 2)
                m_otherElement = true;
            if (inKey || inItem || inNext)
                m_text.append(c);
            break;
        case ':':
            if (inKey) {
                // Cuts off the quotes: the 7 bytes of "items" with them become the 5 without.
                m_key = m_text.mid(1, m_text.size() - 2);
                m_text.clear();
                m_readingKey = false;
            } else if (inItem || inNext) {
                m_text.append(c);
            }
            break;
        case '[':
            if (m_depth == 1 && !m_readingKey && m_key == "items" && m_text.isEmpty()) {
                m_inItems = true;
                m_hasItems = true;
                m_depth = 2;
                break;
            }
            [[fallthrough]];
        case '{':
            ++m_depth;
            if (m_inItems || inNext)
                m_text.append(c);
            break;
        case ']':
        case '}':
            --m_depth;
            if (m_inItems && m_depth == 1) {
                endOtherElement();
                m_inItems = false;
                m_key.clear();
            } else if (m_inItems && m_depth == 2) {
                m_text.append(c);
                // Counted before the post is judged: a list with the same share twice and a null
                // gives a count of 2, one item and one unread without id.
                ++m_postCount;
                const Value activity = jsonObject(m_text);
                m_text.clear();
                auto item = KVQSocialContentItem::socialContentItemWithSocialFeedData(activity.toObject());
                // Without an item the id is looked up as the factory does it, so that a post of a
                // kind not shown can still be named.
                if (!item) {
                    const Value::Object fields = activity.toObject();
                    if (const MaybeText id =
                            outside::id(fields.contains(u"id"_s) ? fields.value(u"id"_s) : fields.value(u"oid"_s)))
                        m_unreadIds.append(*id);
                    else
                        ++m_unreadWithoutId;
                } else if (!m_seen.contains(keyOf(*item))) {
                    m_seen.insert(keyOf(*item));
                    m_items.append(std::move(item));
                }
            } else if (m_depth == 0) {
                // The last member has no comma after it, so its value is stored here; otherwise a
                // "next" at the end would be lost.
                endValue();
                m_state = State::Done;
            } else if (inItem || inNext) {
                m_text.append(c);
            }
            break;
        case ',':
            if (m_inItems && m_depth == 2) {
                endOtherElement();
            } else if (m_depth == 1) {
                endValue();
                m_readingKey = true;
            } else if (inItem || inNext) {
                m_text.append(c);
            }
            break;
        default:
            // Texts, numbers and words in the list of posts are no posts, and are passed over.
            if (inItem || inNext)
                m_text.append(c);
            else if (m_inItems && m_depth == 2 && !isBlank(c))
                m_otherElement = true;
        }
    }
    // Leaves the list empty for the next call, so each post is handed out once. Posts completed
    // before the page broke are still answered.
    return std::exchange(m_items, {});
}

void KVQSocialContentPageReader::endValue() {
    // Kept as raw JSON, quotes and escapes included, until nextPage() reads it.
    if (m_key == "next")
        m_next = m_text.trimmed();
    m_text.clear();
    m_key.clear();
}

void KVQSocialContentPageReader::endOtherElement() {
    // It may stand for a post that was damaged on its way: it is one that could not be read.
    if (std::exchange(m_otherElement, false))
        ++m_unreadWithoutId;
}

MaybeText KVQSocialContentPageReader::nextPage() const {
    if (m_next.isEmpty())
        return std::nullopt;
    // Wrapped in a list so that the parser gets a whole document and undoes the escapes. A null or
    // a number is no text and gives no link.
    MaybeText next = jsonObject('[' + m_next + ']').toArray().value(0).asText();
    if (next && next->isEmpty())
        next.reset();
    return next;
}

} // namespace qh
