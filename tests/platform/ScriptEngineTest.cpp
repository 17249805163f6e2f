#include "platform/script/ScriptEngine.h"
#include "platform/Text.h"
#include "platform/script/ScriptWatchdog.h"

#include <gtest/gtest.h>

#include <future>

namespace qh::test {

TEST(ScriptEngine, DataCrossesBothWaysAndObjectsStayBehindTheirDepth) {
    const auto engine = ScriptEngine::create();
    ASSERT_TRUE(engine);
    engine->globalObject()->setProperty(
        u"given"_s, *engine->newValue(QVariantMap{{u"name"_s, u"Дом 🎉"_s}, {u"list"_s, QVariantList{1, 2.5, true}}}));
    const auto made =
        engine->evaluate(u"({name: given.name + '!', count: given.list.length, half: given.list[1],"
                         " flag: given.list[2], gone: undefined, inner: {deeper: {x: 1}}, nothing: null})"_s);
    const QVariantMap expected{{u"name"_s, u"Дом 🎉!"_s},
                               {u"count"_s, 3},
                               {u"half"_s, 2.5},
                               {u"flag"_s, true},
                               {u"inner"_s, QVariantMap{{u"deeper"_s, QVariant()}}},
                               {u"nothing"_s, QVariant()}};
    EXPECT_EQ(made->toVariant(2), expected);

    const auto twice = engine->evaluate(u"(function (a) { return a * 2; })"_s);
    EXPECT_EQ(twice->call({engine->newValue(21).get()})->toVariant(0), 42);
    EXPECT_TRUE(made->call({})->isUndefined());
    EXPECT_TRUE(twice->isCallable());

    const auto counter = engine->evaluate(u"({step: 2, next: function (n) { return n + this.step; }})"_s);
    EXPECT_EQ(counter->property(u"next"_s)->callOn(*counter, {engine->newValue(40).get()})->toVariant(0), 42);
    const auto thrown = engine->evaluate(u"(function () { throw new TypeError('no way'); })"_s)->call({});
    EXPECT_TRUE(thrown->isError());
    EXPECT_EQ(thrown->toText(), u"TypeError: no way"_s);
    engine->clearError();
}

TEST(ScriptEngine, ARunawayScriptOnAWorkerIsStoppedAndTheEngineGoesOn) {
    // The engine is made and used on a thread other than the main one, as background work does.
    auto worker = std::async(std::launch::async, [] {
        const auto engine = ScriptEngine::create();
        ScriptWatchdog watchdog(*engine);
        const bool hasReturned = watchdog.run([&] { engine->evaluate(u"while (true) {}"_s); });
        QVariant after;
        const bool hasReturnedAfter = watchdog.run([&] { after = engine->evaluate(u"6 * 7"_s)->toVariant(0); });
        return std::tuple(hasReturned, hasReturnedAfter, after);
    });
    const auto [hasReturned, hasReturnedAfter, after] = worker.get();
    EXPECT_FALSE(hasReturned);
    EXPECT_TRUE(hasReturnedAfter);
    EXPECT_EQ(after, 42);
}

} // namespace qh::test
