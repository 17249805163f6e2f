#include "odd_answers/Changes.h"

#include "foundation/Json.h"
#include "odd_answers/KnownFaults.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>
#include <variant>

namespace qh::test {
namespace {

/// A member's name or an element's index.
using Step = std::variant<QString, int>;
using Steps = QList<Step>;

/// Gives the changed value, or nothing to take the member away.
using Edit = std::function<std::optional<Value>(const Value &)>;

struct FieldChange {
    QString where;
    QString kind;
    Steps steps;
    Edit edit;
};

const QString kRandom = u"random"_s;

QString describe(const Steps &steps) {
    QString text;
    for (const Step &step : steps) {
        if (const QString *name = std::get_if<QString>(&step))
            text += (text.isEmpty() ? QString() : u"."_s) + *name;
        else
            text += u'[' + QString::number(std::get<int>(step)) + u']';
    }
    return text.isEmpty() ? u"answer"_s : text;
}

/// The value with the edit made at the steps; where the steps lead nowhere, the value as it was.
Value edited(const Value &value, const Steps &steps, qsizetype at, const Edit &edit) {
    if (at == steps.size())
        return edit(value).value_or(Value());
    const bool isLast = at + 1 == steps.size();
    if (const QString *name = std::get_if<QString>(&steps[at])) {
        if (!value.isObject() || !value.toObject().contains(*name))
            return value;
        Value::Object object = value.toObject();
        if (isLast) {
            if (const std::optional<Value> changed = edit(object[*name]))
                object[*name] = *changed;
            else
                object.remove(*name);
        } else {
            object[*name] = edited(object[*name], steps, at + 1, edit);
        }
        return object;
    }
    const int index = std::get<int>(steps[at]);
    if (!value.isArray() || index >= value.toArray().size())
        return value;
    Value::Array array = value.toArray();
    if (isLast) {
        if (const std::optional<Value> changed = edit(array[index]))
            array[index] = *changed;
        else
            array.removeAt(index);
    } else {
        array[index] = edited(array[index], steps, at + 1, edit);
    }
    return array;
}

Edit replacedBy(const Value &replacement) {
    return [replacement](const Value &) { return replacement; };
}

bool looksLikeDate(const QString &text) {
    static const QRegularExpression date(u"^\\d{4}-\\d\\d-\\d\\d([ T]\\d\\d:\\d\\d.*)?$"_s);
    return date.match(text).hasMatch();
}

/// Whether a text links to a page of the answer's route, other than the one that it answers.
bool linksToAnotherPage(const QString &text, const Origin &origin) {
    if (origin.address.isEmpty() || origin.path.isEmpty() || text == origin.address)
        return false;
    const QUrl url(text);
    return url.isValid() && (text.startsWith(u'/') || url.scheme().startsWith(u"http")) &&
           url.path().contains(origin.path);
}

/// The element with each of its ids made its own by the number.
Value withOwnIds(const Value &element, int number) {
    if (!element.isObject())
        return element;
    Value::Object object = element.toObject();
    for (const char *const name : {"oid", "id", "ident", "uuid"}) {
        const QString key = QString::fromLatin1(name);
        const Value id = object.value(key);
        if (id.isText())
            object[key] = id.toText() + u'-' + QString::number(number);
        else if (id.isNumber())
            object[key] = qint64(1000000000) + number;
    }
    return object;
}

/// The kinds that fit a value, whether a member's or an element's.
void addValueChanges(const Value &value, const Steps &steps, bool isMember, const Origin &origin,
                     QList<FieldChange> &changes) {
    const QString where = describe(steps);
    const auto add = [&](const QString &kind, Edit edit) { changes.append({where, kind, steps, std::move(edit)}); };
    if (isMember)
        add(u"missing"_s, [](const Value &) { return std::nullopt; });
    if (!value.isNull())
        add(u"null"_s, replacedBy(nullptr));
    if (!(value.isText() && value.toText().isEmpty()))
        add(u"\"\""_s, replacedBy(u""_s));
    switch (value.type()) {
    case Value::Type::Text: {
        add(u"another type"_s, replacedBy(7));
        const QString text = value.toText();
        if (linksToAnotherPage(text, origin))
            add(u"names the same page"_s, replacedBy(origin.address));
        if (looksLikeDate(text)) {
            add(u"far ahead"_s, replacedBy(u"9999"_s + text.mid(4)));
            add(u"malformed date"_s, replacedBy(u"2024-13-45 99:99:99"_s));
        }
        break;
    }
    case Value::Type::Integer:
    case Value::Type::Real: {
        add(u"another type"_s, replacedBy(u"seven"_s));
        add(u"huge"_s, replacedBy(1e300));
        add(u"huge whole"_s, replacedBy(std::numeric_limits<qint64>::max()));
        add(u"negative"_s, replacedBy(-1));
        add(u"fractional"_s, replacedBy(0.5));
        const double number = value.toReal();
        // Dates in milliseconds or seconds since 1970.
        if (number > 1e12 && number < 1e13)
            add(u"far ahead"_s, replacedBy(qint64(253402300799000)));
        else if (number > 1e9 && number < 1e10)
            add(u"far ahead"_s, replacedBy(qint64(253402300799)));
        break;
    }
    case Value::Type::Bool:
        add(u"another type"_s, replacedBy(u"yes"_s));
        break;
    case Value::Type::Array:
        // Not a text: put inside a list by another change of a random round, a text would be a list of one id.
        add(u"another type"_s, replacedBy(true));
        break;
    case Value::Type::Object:
        add(u"another type"_s, replacedBy(Value::Array{}));
        add(u"{}"_s, replacedBy(Value::Object{}));
        break;
    default:
        break;
    }
}

void addChanges(const Value &value, const Steps &steps, const Origin &origin, QList<FieldChange> &changes) {
    if (value.isObject()) {
        const Value::Object object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member) {
            const Steps inner = steps + Steps{member.key()};
            addValueChanges(member.value(), inner, true, origin, changes);
            addChanges(member.value(), inner, origin, changes);
        }
    } else if (value.isArray() && !value.toArray().isEmpty()) {
        const Value first = value.toArray().first();
        const QString where = describe(steps);
        // Its rows one level down.
        changes.append({where, u"wrapped in an object"_s, steps, [](const Value &list) {
                            return Value(Value::Object{{"data", list}});
                        }});
        changes.append(
            {where, u"a list inside the list"_s, steps, [](const Value &list) { return Value(Value::Array{list}); }});
        // Once, for the first list of rows, since each read of them takes a while.
        const bool hasMany =
            std::ranges::any_of(changes, [](const FieldChange &change) { return change.kind == kManyRows; });
        if (first.isObject() && !hasMany) {
            // Its own rows, then copies of the first.
            changes.append({where, kManyRows, steps, [](const Value &list) {
                                Value::Array rows = list.toArray();
                                // Another change of a random round may have taken the rows away.
                                if (rows.isEmpty())
                                    return list;
                                const Value element = rows.first();
                                rows.reserve(10000);
                                for (int number = 1; rows.size() < 10000; ++number)
                                    rows.append(withOwnIds(element, number));
                                return Value(rows);
                            }});
        }
        changes.append({where, u"null in the list"_s, steps, [](const Value &list) {
                            Value::Array array = list.toArray();
                            array.prepend(nullptr);
                            return Value(array);
                        }});
        changes.append({where, u"repeated"_s, steps, [](const Value &list) {
                            Value::Array array = list.toArray();
                            array.append(array.value(0));
                            return Value(array);
                        }});
        changes.append({where, u"only a null"_s, steps, replacedBy(Value::Array{Value(nullptr)})});
        const Steps element = steps + Steps{0};
        if (first.isObject() || first.isArray())
            addChanges(first, element, origin, changes);
        else
            addValueChanges(first, element, false, origin, changes);
    }
}

QList<FieldChange> fieldChanges(const Value &answer, const Origin &origin) {
    QList<FieldChange> changes;
    addChanges(answer, {}, origin, changes);
    // The top level of the other kind: a list of the object, or an object, the list's first element, for the list.
    if (answer.isObject())
        changes.append(
            {u"answer"_s, u"the other kind"_s, {}, [](const Value &object) { return Value(Value::Array{object}); }});
    else if (answer.isArray())
        changes.append({u"answer"_s, u"the other kind"_s, {}, [](const Value &list) {
                            const Value first = list.toArray().value(0);
                            return first.isObject() ? first : Value(Value::Object{});
                        }});
    return changes;
}

QByteArray bodyOf(const Value &value) {
    if (const auto json = dataWithJsonObject(value))
        return *json;
    ADD_FAILURE() << "no JSON for " << value.description().toStdString();
    return "{}";
}

} // namespace

QList<Change> changesOf(const Value &answer, bool paged, const Origin &origin) {
    QList<Change> changes;
    for (const FieldChange &change : fieldChanges(answer, origin)) {
        const auto edit = [change](const Value &real) { return bodyOf(edited(real, change.steps, 0, change.edit)); };
        changes.append({change.where, change.kind, edit(answer), 200, {}, {}, edit});
    }
    changes.append({kWholeAnswer, u"{}"_s, QByteArray("{}")});
    for (const int status : {404, 403}) {
        changes.append({kWholeAnswer, QString::number(status), QByteArray(R"({"error": "No"})"), status});
        if (paged)
            changes.append({u"second page"_s, QString::number(status), {}, status, 2});
    }
    // A clock of the services that is far off.
    changes.append(
        {kDateHeader, u"far ahead"_s, {}, 200, {}, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC)});
    changes.append({kDateHeader, u"far behind"_s, {}, 200, {}, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)});
    return changes;
}

Change randomChange(const Value &answer, const std::function<int(int)> &below, const Origin &origin) {
    const QList<FieldChange> all = fieldChanges(answer, origin);
    if (all.isEmpty() || below(8) == 0)
        return changesOf(answer, false, origin).value(below(3) + int(all.size()));
    QList<FieldChange> picked;
    QStringList names;
    for (int count = 1 + below(3); count > 0; --count) {
        const FieldChange &change = all[below(int(all.size()))];
        // One change of the top level at most: a second works on the first one's answer, and the two may make a real
        // answer again, such as the list's first row alone, which rightly takes the other rows away.
        const auto isTopLevel = [](const FieldChange &each) { return each.where == u"answer"; };
        if (isTopLevel(change) && std::ranges::any_of(picked, isTopLevel))
            continue;
        picked.append(change);
        names.append(picked.last().where + u": "_s + picked.last().kind);
    }
    const auto edit = [picked](const Value &real) {
        Value changed = real;
        for (const FieldChange &change : picked)
            changed = edited(changed, change.steps, 0, change.edit);
        return bodyOf(changed);
    };
    return {names.join(u", "_s), kRandom, edit(answer), 200, {}, {}, edit};
}

bool runsKnownFaults() {
    return qEnvironmentVariableIsSet("QUILLHAVEN_ODD_KNOWN");
}

bool isKnownFault(const QString &route, const Change &change) {
    static const QStringList faults = [] {
        QStringList all = runsKnownFaults() ? QStringList() : kKnownFaults;
        QFile more(qEnvironmentVariable("QUILLHAVEN_ODD_SKIP"));
        if (!more.fileName().isEmpty() && more.open(QIODevice::ReadOnly | QIODevice::Text))
            all += QString::fromUtf8(more.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return all;
    }();
    if (change.kind == kRandom) {
        // Random changes of a few fields at once: left out when any of them is.
        return std::ranges::any_of(change.where.split(u", "_s), [&](const QString &part) {
            const qsizetype colon = part.lastIndexOf(u": "_s);
            return isKnownFault(route, {part.left(colon), part.mid(colon + 2)});
        });
    }
    const QString name = route + u' ' + change.name();
    return std::ranges::any_of(faults, [&](const QString &known) {
        return known == name || known == route + u" *: "_s + change.kind ||
               (known.endsWith(u'*') && name.startsWith(known.chopped(1)));
    });
}

} // namespace qh::test
