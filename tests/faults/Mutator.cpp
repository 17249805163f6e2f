/*
 * Builds broken input out of good input, drawing its random choices from one generator through
 * below() and pick(), so the same seed and the same order of draws give the same damage. Trees are
 * changed node by node and then written as JSON; bytes and routes are damaged in place, and
 * hostileText() feeds all of these paths. An extra or missing draw shifts the results that follow
 * it. escapedFiles() is the other half: it looks on disk for names that begin with the marker
 * placed in the path-like texts.
 */
#include "faults/Mutator.h"

#include "foundation/Json.h"
#include "platform/Home.h"

#include <QDir>

#include <limits>

namespace qh::test {

QString Mutator::hostileText() {
    const QString texts[] = {
        u""_s,
        u" "_s,
        u"../../"_s + m_marker,
        u"../../../../../../../../tmp/"_s + m_marker,
        QDir::tempPath() + u'/' + m_marker,
        u"file:///tmp/"_s + m_marker,
        u"%2e%2e%2f%2e%2e%2f"_s + m_marker,
        u"a/../../"_s + m_marker,
        u"' OR 1=1; DROP TABLE activities; --"_s,
        u"<img src=x onerror=alert(1)><b>bold</b>"_s,
        u"kv://detail/?tableName=activities&oid=talk-1"_s,
        u"kv://../../"_s + m_marker,
        u"javascript:alert(1)"_s,
        u"\u202e\u0000\uffff\U0001F600"_s,
        u"%@ %d %lu %1 %n %s"_s,
        u"9999-99-99 99:99:99"_s,
        u"1970-01-01T00:00:00Z"_s,
        QString(5000, u'x'),
        u"null"_s,
        u"NaN"_s,
    };
    return pick(texts);
}

Value Mutator::randomValue(int depth) {
    // From depth 3 on only cases 0 to 5 can be drawn, which are plain values, so the nesting ends.
    // A call at depth 0 can nest containers at depths 0, 1 and 2.
    switch (below(depth > 2 ? 6 : 8)) {
    case 0:
        return nullptr;
    case 1:
        return below(2) == 0;
    case 2: {
        const qint64 numbers[] = {
            0, -1, 1, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 2147483648LL};
        return pick(numbers);
    }
    case 3: {
        const double numbers[] = {0.5, -1e308, 1e308, 3.14159};
        return pick(numbers);
    }
    case 4:
    case 5:
        return hostileText();
    case 6: {
        Value::Array array;
        // The bound is drawn once, before the loop, so an array gets 0 to 3 elements.
        for (int i = below(4); i > 0; --i)
            array.append(randomValue(depth + 1));
        return array;
    }
    default: {
        Value::Object object;
        for (int i = below(4); i > 0; --i)
            object.insert(hostileText().left(20), randomValue(depth + 1));
        return object;
    }
    }
}

Value Mutator::mutateNode(const Value &value, int depth) {
    // One time in four a filled container skips this branch and is replaced whole at the end of
    // the method. Empty ones go there too, as they have no index to draw.
    if (value.isArray() && !value.toArray().isEmpty() && below(4) != 0) {
        Value::Array array = value.toArray();
        const int index = below(int(array.size()));
        switch (below(5)) {
        case 0:
            array.removeAt(index);
            break;
        case 1:
            array.append(array[index]);
            break;
        case 2:
            array.insert(index, randomValue(depth));
            break;
        // Cases 3 and 4 both land here, so two times in five the change moves one level down. The
        // tree is finite, so the descent ends at a plain value or an empty container.
        default:
            array[index] = mutateNode(array[index], depth + 1);
        }
        return array;
    }
    if (value.isObject() && !value.toObject().isEmpty() && below(4) != 0) {
        Value::Object object = value.toObject();
        const QString key = object.keys().at(below(int(object.size())));
        switch (below(5)) {
        case 0:
            object.remove(key);
            break;
        case 1:
            object.insert(hostileText().left(30), randomValue(depth));
            break;
        case 2:
            object[key] = randomValue(depth);
            break;
        default:
            object[key] = mutateNode(object[key], depth + 1);
        }
        return object;
    }
    return randomValue(depth);
}

Value Mutator::mutate(const Value &value) {
    Value mutated = value;
    // Makes 1 to 4 changes, each starting from the root, so a later one may replace what an
    // earlier one did.
    for (int i = 1 + below(4); i > 0; --i)
        mutated = mutateNode(mutated, 0);
    return mutated;
}

QByteArray Mutator::mutateJson(const Value &value) {
    // A quarter of the results have damaged bytes and may not parse; the others go on to be
    // well-formed JSON with wrong content.
    if (below(4) == 0)
        return mutateBytes(dataWithJsonObject(value).value_or(QByteArray("{}")));
    const Value mutated = mutate(value);
    if (const auto json = dataWithJsonObject(mutated))
        return *json;
    // A bare value is JSON too, though no reply should be one.
    return dataWithJsonObject(Value::Array{mutated}).value_or("[]").mid(1).chopped(1);
}

QByteArray Mutator::mutateBytes(QByteArray bytes) {
    for (int i = 1 + below(3); i > 0; --i) {
        // An empty array must not reach below(), whose range would then run from 0 to -1.
        const int at = bytes.isEmpty() ? 0 : below(int(bytes.size()));
        switch (below(6)) {
        case 0:
            // Flips a single bit: 'a' is 0x61, and flipping bit 1 gives 0x63, 'c'.
            if (!bytes.isEmpty())
                bytes[at] = char(bytes[at] ^ (1 << below(8)));
            break;
        case 1:
            bytes.truncate(at);
            break;
        case 2:
            // Copies up to 63 bytes that start here and puts them before themselves, so that
            // stretch appears twice.
            bytes.insert(at, bytes.mid(at, below(64)));
            break;
        case 3:
            bytes.insert(at, hostileText().toUtf8());
            break;
        case 4:
            bytes.remove(at, below(16));
            break;
        default:
            if (!bytes.isEmpty())
                bytes[at] = char(below(256));
        }
    }
    return bytes;
}

QString Mutator::mutateRoute(const QString &route) {
    QString mutated = route;
    for (int i = 1 + below(3); i > 0; --i) {
        switch (below(7)) {
        case 0:
            mutated += (mutated.contains(u'?') ? u"&"_s : u"?"_s) + hostileText().left(40) + u'=' + hostileText();
            break;
        case 1:
            // The added 1 lets the whole route survive and keeps the bound at 1 for a route that
            // an earlier change emptied.
            mutated = mutated.left(below(int(mutated.size()) + 1));
            break;
        case 2: {
            const QString escapes[] = {u"%"_s, u"%zz"_s, u"%00"_s, u"%ff%fe"_s, u"&&=="_s, u"#"_s, u"?"_s, u"/"_s};
            mutated.insert(below(int(mutated.size()) + 1), pick(escapes));
            break;
        }
        case 3: {
            // Only the last parameter's value is replaced, and it is percent-encoded so that its
            // own '&' or '#' does not split the route. Without an '=' the index is -1 and nothing
            // changes.
            const int equals = int(mutated.lastIndexOf(u'='));
            if (equals > 0)
                mutated = mutated.left(equals + 1) + QUrl::toPercentEncoding(hostileText());
            break;
        }
        case 4:
            mutated.replace(u"kv://"_s, below(2) ? u"KV://"_s : u"kv:/"_s);
            break;
        case 5:
            // Bytes that no longer form UTF-8 come back as replacement characters.
            mutated = QString::fromUtf8(mutateBytes(mutated.toUtf8()));
            break;
        default:
            mutated += mutated.mid(below(int(mutated.size()) + 1));
        }
    }
    return mutated;
}

QStringList escapedFiles(const QString &marker) {
    QStringList folders{QDir::currentPath(), QDir::tempPath(), u"/"_s};
    // cdUp() runs before each append, so the home itself is not searched, and the walk stops when
    // it fails at the root. A folder may be listed twice, which does not matter to callers that
    // expect an empty result.
    for (QDir folder(Home::path()); folder.cdUp();)
        folders.append(folder.path());
    QStringList found;
    for (const QString &folder : folders) {
        for (const QString &name : QDir(folder).entryList({marker + u'*'}, QDir::AllEntries | QDir::Hidden))
            found.append(folder + u'/' + name);
    }
    return found;
}

} // namespace qh::test
