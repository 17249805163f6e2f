/*
 * Covers JSON text turned into a Value and back, and the lenient readers that take typed fields
 * out of a reply. Bad input ends differently in each part: parsing gives a null value and logs,
 * writing gives nothing, and the keyed readers give an empty result or the caller's fallback. The
 * last test compares two property sets by value.
 */
#include "foundation/Json.h"

#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qh {
namespace {

TEST(Json, KeepsTypesAndAllDigitsThroughARoundTrip) {
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so it returns
    // exact only if integers never pass through a double.
    const QString text = R"({"a":[true,null,0,-0.5,9007199254740993,1e+300],"b":{"é":"\"x\""}})";
    const Value value = objectFromJSONString(text);
    EXPECT_EQ(value["a"].toArray()[4].asInteger(), 9007199254740993);
    EXPECT_EQ(stringWithJsonObject(value), text);
}

TEST(Json, RefusesWhatIsNoDocument) {
    const test::LogRecorder log;
    // Bare scalars are refused along with broken text, and so is invalid UTF-8. The 100,000 open
    // brackets must end in a refusal too, not in exhausted stack.
    for (const QByteArray &json :
         QByteArrayList{"", "42", "\"a\"", "{\"pin\":\"hush", "[1,]", "[\"\xff\"]", QByteArray(100'000, '[')})
        EXPECT_TRUE(jsonObject(json).isNull()) << json.left(20).toStdString();
    EXPECT_TRUE(log.contains("Error creating json object"));
    // The unterminated "pin" sample fails to parse, and the log may say so but must not quote its
    // content.
    EXPECT_FALSE(log.contains("hush"));

    // Neither a date nor a NaN has a JSON form. Both sit inside containers here, so the check must
    // reach nested values and not just the top one.
    for (const Value &value : Value::Array{{},
                                           42,
                                           "a",
                                           Value::Array{QDateTime::currentDateTimeUtc()},
                                           Value::Object{{"a", Value::Array{std::nan("")}}}})
        EXPECT_FALSE(dataWithJsonObject(value));
}

TEST(Json, TypedReadersTrustNoType) {
    const Value reply = jsonObject(R"({"n":5,"digits":"12","half":"0.5","word":"true","null":null,"":"x"})");
    // The number 5 is not turned into text, and the empty key finds nothing although the reply has
    // an entry under it.
    for (const char *key : {"n", "null", "missing", ""})
        EXPECT_EQ(lf_stringWithKey(reply, key), QString()) << key;
    EXPECT_EQ(lf_stringWithKey(reply, "n", std::nullopt), std::nullopt);
    EXPECT_EQ(lf_numberWithKey(reply, "digits"), Value(12));
    EXPECT_EQ(lf_numberWithKey(reply, "word", 7), Value(7));
    // Text is judged by its numeric value: "0.5" is not zero and so true, while "true" is no
    // number and so false.
    EXPECT_TRUE(lf_boolWithKey(reply, "half"));
    EXPECT_FALSE(lf_boolWithKey(reply, "word"));
    EXPECT_TRUE(lf_boolWithKey(reply, "null", true));
}

TEST(Json, UnwrapsEntitiesAndFindsChanges) {
    const auto properties = [](const char *json) {
        return Value(lf_jsonPropertyDictionaryForEntityType(jsonObject(json).toObject(), "rating"));
    };
    EXPECT_EQ(properties(R"({"rating":{"oid":"a"}})")["oid"], "a");
    EXPECT_EQ(properties(R"({"oid":"a","value":4})")["oid"], "a");
    // A flat object that holds an oid and nothing else yields no properties, unlike the one above
    // that also has a value.
    for (const char *json : {"{}", R"({"oid":"a"})", R"({"rating":"x"})"})
        EXPECT_TRUE(properties(json).isNull()) << json;

    // 1 and 1.0 count as equal. "n" is null on one side and absent on the other, which is a
    // difference, while "c" exists only in the second set and is not reported.
    EXPECT_EQ(keysWithDifferentValuesFrom({{"a", 1}, {"b", 2}, {"n", {}}}, {{"a", 1.0}, {"c", 3}}),
              (QSet<QString>{"b", "n"}));
}

} // namespace
} // namespace qh
