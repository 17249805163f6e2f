/*
 * Runs a list template's script once to learn which table and query it wants, then has the
 * script's row function turn database rows into display rows. The script calls the installed
 * `queryCursor`, which records its arguments; the list, table and query are copied out as plain
 * values, while the row function stays in the engine. The engine therefore lives as long as the
 * cursor. Rows and counts are requested anew on each call, and need no script run before them
 * except for the display rows.
 */
#include "lists/templates/KVQJavaScriptListQueryCursor.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "model/content/ListTemplate.h"
#include "platform/Log.h"
#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptWatchdog.h"

#include <QRegularExpression>

namespace qh {

namespace {

/// How deep a query description goes: its kinds, their columns, and each column's values. Stopping there also ends
/// the reading of an object that contains itself.
constexpr int kDescriptionDepth = 3;
/// After this many rows have hung, the row function is not tried again.
constexpr int kHangLimit = 2;

/// Installs `queryCursor`, and yields a function that tells the arguments which a cursor was made from.
const QString kCursorFactory = uR"(
    (function (global) {
        var cursors = [], calls = [];
        global.queryCursor = function (list, table, query, callback) {
            calls.push({list: list, table: String(table), query: query, callback: callback});
            cursors.push({});
            return cursors[cursors.length - 1];
        };
        return function (cursor) { return calls[cursors.indexOf(cursor)]; };
    })(this))"_s;

// Bind variables and the columns of a row both reach the script through here, as text.
QVariantMap textsOf(const Value::Object &values) {
    QVariantMap texts;
    for (const auto &[name, value] : values.asKeyValueRange())
        texts.insert(name, value.toText());
    return texts;
}

// Copies script data, lists and objects included, into values that no longer depend on the engine.
// A type without a case gives an empty value. The recursion ends because the callers limit the
// depth when they make the variant.
Value valueOf(const QVariant &data) {
    switch (data.typeId()) {
    case QMetaType::QString:
        return data.toString();
    case QMetaType::Bool:
        return data.toBool();
    case QMetaType::Int:
        return data.toInt();
    case QMetaType::Double:
        return data.toDouble();
    case QMetaType::QVariantList: {
        Value::Array elements;
        for (const QVariant &element : data.toList())
            elements.append(valueOf(element));
        return elements;
    }
    case QMetaType::QVariantMap: {
        Value::Object members;
        for (const auto &[name, member] : data.toMap().asKeyValueRange())
            members.insert(name, valueOf(member));
        return members;
    }
    default:
        return {};
    }
}

} // namespace

// Members are destroyed in reverse order, so the callback goes before the engine that it belongs
// to. Keep the engine first.
struct KVQJavaScriptListQueryCursor::Script {
    std::unique_ptr<ScriptEngine> engine;
    std::unique_ptr<ScriptValue> callback;
};

KVQJavaScriptListQueryCursor::KVQJavaScriptListQueryCursor(std::unique_ptr<Script> script, Value listParameters,
                                                           TemplateQuery query)
    : m_script(std::move(script)), m_listParameters(std::move(listParameters)), m_query(std::move(query)) {}

KVQJavaScriptListQueryCursor::~KVQJavaScriptListQueryCursor() = default;

std::unique_ptr<KVQJavaScriptListQueryCursor>
KVQJavaScriptListQueryCursor::createUsingListTemplate(const ListTemplate &listTemplate,
                                                      const Value::Object &bindVariables) {
    // Checked before any script runs, since a missing parameter would not stop the script: it
    // would simply read as undefined.
    if (!validateListTemplate(listTemplate, bindVariables))
        return nullptr;

    // The callback stays null until the template's script has run.
    auto script = std::make_unique<Script>(ScriptEngine::create());
    if (!script->engine) {
        logError("Could Not Create Query Cursor From List Template '%@'", listTemplate.oid);
        return nullptr;
    }
    ScriptEngine &engine = *script->engine;
    Value call;
    const bool hasReturned = ScriptWatchdog(engine).run([&] {
        // Evaluated first, so that `queryCursor` is there when the template's script calls it.
        const auto argumentsOf = engine.evaluate(kCursorFactory);
        engine.globalObject()->setProperty(u"params"_s, *engine.newValue(textsOf(bindVariables)));
        // The line break ends a comment on the script's last line.
        engine.evaluate(formatText("var createQueryCursor = function() { %@\n}",
                                   listTemplate.javascriptTemplate.value_or(QString())));
        // The template is the body of a function, so it may use `return`. What it returns is an
        // empty marker object, by which the recorded call is found: if the script makes two
        // cursors and returns the second, index 1 picks the second call. Any other object is not
        // in the list, and yields undefined.
        engine.evaluate(u"var cursor = createQueryCursor();"_s);
        const auto arguments = argumentsOf->call({engine.globalObject()->property(u"cursor"_s).get()});
        // One level more than the description needs, for the object that holds the arguments: 3 +
        // 1 = 4.
        call = valueOf(arguments->toVariant(kDescriptionDepth + 1));
        // Kept as a script value, because it has to be called later in the same engine.
        script->callback = arguments->property(u"callback"_s);
    });
    // A recorded call has its table as text, through String(). No text here therefore means that
    // the script did not return a cursor made by `queryCursor`.
    if (!hasReturned || !call["table"].isText()) {
        logError("Could Not Create Query Cursor From List Template '%@'", listTemplate.oid);
        return nullptr;
    }
    return std::unique_ptr<KVQJavaScriptListQueryCursor>(
        new KVQJavaScriptListQueryCursor(std::move(script), call["list"], {call["table"].toText(), call["query"]}));
}

bool KVQJavaScriptListQueryCursor::validateListTemplate(const ListTemplate &listTemplate,
                                                        const Value::Object &bindVariables) {
    // Finds names in the dotted form: `params.region` requires a bind variable called region. The
    // expression is compiled once and shared by later calls.
    static const QRegularExpression parameter(uR"(params\.\s*([A-Za-z0-9_]+))"_s);
    const QString script = listTemplate.javascriptTemplate.value_or(QString());
    for (const QRegularExpressionMatch &match : parameter.globalMatch(script)) {
        if (!bindVariables.contains(match.captured(1))) {
            logError("List Template contains parameter '%@' that is not passed in.", match.captured(1));
            return false;
        }
    }
    return true;
}

Rows KVQJavaScriptListQueryCursor::queryResults(std::optional<int> offset, std::optional<int> limit) const {
    const auto [sql, parameters] = m_query.query(offset, limit);
    return KVQDatabaseQueryHelper::resultsForEventQuery(sql, parameters);
}

Rows KVQJavaScriptListQueryCursor::listItemResults(std::optional<int> offset, std::optional<int> limit) const {
    ScriptEngine &engine = *m_script->engine;
    ScriptWatchdog watchdog(engine);
    int hangs = 0;
    // Counts stopped runs, not rows. A row whose call and reading are both stopped uses up the
    // limit of 2 by itself.
    const auto attempt = [&](const std::function<void()> &work) { hangs += watchdog.run(work) ? 0 : 1; };

    Rows displayRows;
    for (const Value::Object &row : queryResults(offset, limit)) {
        Value::Object displayRow;
        // Past the limit the remaining rows skip the script but are still listed, with just their
        // oid where they have one. A script that hangs thus delays the list a few times at most,
        // not once for each row.
        if (hangs < kHangLimit) {
            const auto item = engine.newValue(QVariantMap());
            // The function fills the item passed to it, and its return value is ignored. What it
            // had set before being stopped is still read below.
            attempt([&] { m_script->callback->call({engine.newValue(textsOf(row)).get(), item.get()}); });
            // Reading may run the script too, through a getter.
            attempt([&] { displayRow = valueOf(item->toVariant(1)).toObject(); });
        }
        // An oid set by the script wins; otherwise the database row's own is used, so that the
        // display row can still be matched to its record.
        if (!displayRow.contains("oid") && row.contains("oid"))
            displayRow.insert("oid", row["oid"]);
        // Added even when empty, so display rows keep the number and order of the database rows.
        displayRows.append(std::move(displayRow));
    }
    return displayRows;
}

qsizetype KVQJavaScriptListQueryCursor::totalResultCount() const {
    // A query of its own, without offset or limit, so the count does not depend on the page being
    // shown.
    const auto [sql, parameters] = m_query.queryCount();
    return KVQDatabaseQueryHelper::countForEventQuery(sql, parameters);
}

} // namespace qh
