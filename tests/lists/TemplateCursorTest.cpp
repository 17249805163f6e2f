/*
 * Runs small JavaScript list templates over five rows of custom_list_items and checks which rows
 * come back, in which order and with which display fields. A test hands read() a query and the
 * body of a row function; read() wraps both in a queryCursor call, cursorOf() turns that script
 * into a cursor, and one key of each resulting row is joined into a short text to compare. A
 * script that gives no cursor reads as an empty text, just as a query without rows does, so
 * refusals are checked on cursorOf() itself.
 */
#include "lists/templates/KVQJavaScriptListQueryCursor.h"
#include "model/content/ListTemplate.h"
#include "support/model/TestEvent.h"
#include "support/platform/Recorders.h"

#include <gmock/gmock.h>

namespace qh {
namespace {

class TemplateCursorTest : public testing::Test {
protected:
    TemplateCursorTest() {
        // The rows differ where conditions tend to go wrong: sort_index mixes integers, texts and
        // null, and the names include an empty text (c), a null (e) and letters beyond ASCII (d).
        m_event.insert("custom_list_items", {"oid", "list_item_name", "sort_index", "created_at"},
                       {{"a", "HAPPY HOUR (Day 1)", 10, "2016-05-01 10:00:00.000"},
                        {"b", "apple's", 9, "2017-05-01 10:00:00.000"},
                        {"c", "", "Zed", nullptr},
                        {"d", "Дом 🎉", "abc", nullptr},
                        {"e", nullptr, nullptr, nullptr}});
    }

    static auto cursorOf(const QString &script, const Value::Object &variables = {}) {
        ListTemplate listTemplate;
        listTemplate.oid = u"t1"_s;
        listTemplate.javascriptTemplate = script;
        return KVQJavaScriptListQueryCursor::createUsingListTemplate(listTemplate, variables);
    }

    /// One key of every display row, joined.
    static QString read(const QString &query, const QString &rowFunction = {}, const QString &key = u"oid"_s) {
        // The script ends in a line comment on purpose: code appended to it on the same line would
        // be swallowed, and the template must run all the same.
        const auto cursor = cursorOf("return queryCursor({}, 'custom_list_items', " + query + ", function (r, i) {" +
                                     rowFunction + "}); // the end");
        QString joined;
        for (const Value::Object &row : cursor ? cursor->listItemResults() : Rows())
            joined += row[key].toText();
        return joined;
    }

    test::TestEvent m_event;
};

TEST_F(TemplateCursorTest, SelectsTheRowsThatTheConditionsDescribe) {
    // Null names match neither whereNotLike nor whereNotEqualsAlpha, so e is absent from both
    // results. Texts are compared without the blanks around them, which is how " apple's\t" finds
    // b. A single value that is no number, '9 OR 1', drops its condition and leaves all five rows,
    // whereas a list holding only such values matches nothing. An empty list, as for oid, is
    // ignored. An unknown column gives no rows.
    const std::pair<QString, QString> cases[] = {
        {"whereLike: {list_item_name: 'APP_e%'}", "b"},
        {"whereNotLike: {list_item_name: '%p%'}", "cd"},
        {"whereEqualsAlpha: {list_item_name: 'HAPPY HOUR (Day 1)'}", "a"},
        {"whereEqualsAlpha: {list_item_name: \" apple's\\t\"}", "b"},
        {"whereEqualsAlpha: {list_item_name: \"' OR 1=1 --\"}", ""},
        {"whereEqualsAlpha: {'YEAR(created_at)': '2017'}", "b"},
        {"whereNotEqualsAlpha: {list_item_name: 'Дом 🎉'}", "abc"},
        {"whereEqualsNumeric: {sort_index: 9}, whereNotEqualsNumeric: {sort_index: '-1.5'}", "b"},
        {"whereEqualsNumeric: {sort_index: '9 OR 1'}", "abcde"},
        {"whereNull: ['DATE(created_at)'], whereNotNull: ['sort_index']", "cd"},
        {"whereInNumeric: {sort_index: ['', '10', '9']}, whereNotInNumeric: {sort_index: ['9']}", "a"},
        {"whereInNumeric: {sort_index: ['x']}", ""},
        {"whereInAlpha: {list_item_name: ['', \"apple's\"], oid: []}, whereNotInAlpha: {oid: ['b']}", "c"},
        {"whereNull: ['no_such_column']", ""},
    };
    for (const auto &[conditions, oids] : cases)
        EXPECT_EQ(read("{orderBy: ['oid'], " + conditions + "}"), oids) << conditions.toStdString();
}

TEST_F(TemplateCursorTest, OrdersNullThenIntegersThenTextsIgnoringCase) {
    // Null (e) comes first, then 9 (b) before 10 (a) as numbers, then "abc" (d) before "Zed" (c);
    // by character code the capital Z would come first.
    EXPECT_EQ(read("{orderBy: ['sort_index']}"), "ebadc");
}

TEST_F(TemplateCursorTest, ComputesColumnsAndDropsRepeatedRows) {
    EXPECT_EQ(read("{includeExtraColumns: {day: 'DATE (created_at)'}, whereEqualsAlpha: {oid: 'a'}}",
                   "i.title = r.oid + r.day;", "title"),
              "a2016-05-01");
    // Rows a and b both fall in month 05 and, with no other column left, collapse into one.
    // Object.keys(r) in the title proves that month is the only column the row function receives.
    EXPECT_EQ(
        read("{includeOnlyColumns: {month: 'MONTH(created_at)'}}", "i.title = Object.keys(r) + r.month;", "title"),
        "month05");
}

TEST_F(TemplateCursorTest, KeepsWhatARowFunctionFilledBeforeItThrewOrHung) {
    // Row b throws and row c loops until it is interrupted, so both keep the title set before that
    // but lack the "!". The item that refers to itself must not trip the reading of the row.
    EXPECT_EQ(read("{orderBy: ['oid']}",
                   "i.title = r.oid; i.self = i; if (r.oid == 'b') throw 1; while (r.oid == 'c'); i.title += '!';",
                   "title"),
              "a!bcd!e!");
}

/// Each recursion runs no loop, where alone the engine looks for its interruption, and catches its own stack's
/// overflow, which without the interruption's help would take longer than anyone waits.
TEST_F(TemplateCursorTest, EndsScriptsThatCatchTheirWayPastTheTimeLimit) {
    // The interruption has to end the whole script: a catch or finally block that could swallow it
    // would simply start the next recursion or loop.
    const QString hostile[] = {
        "function f() { try { f(); } catch (e) { f(); } } f();",
        "function f() { try { f(); } finally { f(); } } f();",
        "var f = () => { try { f(); } catch (e) { f(); f(); } }; try { f(); } catch (e) {} for (;;);",
        "for (;;) { try { for (;;); } catch (e) {} }",
    };
    for (const QString &script : hostile) {
        const test::LogRecorder log;
        EXPECT_FALSE(cursorOf(script + " return queryCursor({}, 'custom_list_items', {}, function () {});"))
            << script.toStdString();
        EXPECT_TRUE(log.contains("Could Not Create Query Cursor From List Template 't1'"));
    }
    // Only the call for row b is cut short. Rows c, d and e still get their "!", so an
    // interruption must not linger into the next call.
    EXPECT_EQ(read("{orderBy: ['oid']}",
                   "function f() { try { f(); } catch (e) { f(); } } i.title = r.oid; if (r.oid == 'b') f(); "
                   "i.title += '!';",
                   "title"),
              "a!bc!d!e!");
}

TEST_F(TemplateCursorTest, RefusesScriptsThatGiveNoCursor) {
    // In turn: nothing returned, an object that is no cursor, an exception, a syntax error and an
    // endless loop.
    for (const QString script : {"", "return {table: 'people'};", "throw 1;", "return (;", "for (;;);"}) {
        const test::LogRecorder log;
        EXPECT_FALSE(cursorOf(script)) << script.toStdString();
        EXPECT_TRUE(log.contains("Could Not Create Query Cursor From List Template 't1'"));
    }
}

} // namespace
} // namespace qh
