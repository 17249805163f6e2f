/*
 * Pins how a Url is parsed, taken apart and extended. Malformed text gives no Url, and accessors
 * give nothing for a part that is absent. The original text is kept as written, while paths,
 * parameters and query values are decoded or lowered as they are read. Appending works on that
 * text without encoding queries, so the caller must pass them encoded; path components are
 * encoded.
 */
#include "foundation/urls/Url.h"

#include "foundation/urls/UrlText.h"
#include "support/platform/Printers.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

// Unwraps the parse result, so it suits texts that must parse; malformed ones go to fromString
// directly.
Url url(const QString &text) {
    return Url::fromString(text).value();
}

TEST(Url, KeepsItsTextAndSplitsIt) {
    // Holds a second URL in its query and a question mark in its fragment, neither of which may
    // shift the split. The path loses its trailing slash and its ";Mode=X" and is decoded; the
    // query keeps "%7e" as written.
    const QString text = "KVapp://me:pw@eventGuide:81/a%20b/c/;Mode=X?next=kv://x/y%7e#top?no";
    const Url route = url(text);
    EXPECT_EQ(route.absoluteString(), text);
    EXPECT_TRUE(route.lf_isKvUrl());
    EXPECT_EQ(route.lf_netLocation(), u"me:pw@eventGuide:81"_s);
    EXPECT_EQ(route.host(), u"eventGuide"_s);
    EXPECT_EQ(route.port(), 81);
    EXPECT_EQ(route.path(), u"/a b/c"_s);
    EXPECT_EQ(route.secondPathComponent(), u"c"_s);
    EXPECT_FALSE(route.pathComponentAtIndex(2));
    // The name is trimmed and matched without regard to case, and the value comes back in
    // lowercase.
    EXPECT_EQ(route.parameterWithName(" MODE "), u"x"_s);
    EXPECT_EQ(route.query(), u"next=kv://x/y%7e"_s);
    EXPECT_EQ(route.fragment(), u"top?no"_s);

    EXPECT_EQ(url("http://[::1]:8080").host(), u"::1"_s);
    EXPECT_FALSE(url("file:///tmp/a").host());
    // "list" is the host here, so there is no path component; in the next line the colon follows a
    // slash and so ends no scheme.
    EXPECT_FALSE(url("kv://list?a=1").firstPathComponent());
    EXPECT_FALSE(url("/a:b").scheme());
}

TEST(Url, RefusesMalformedTexts) {
    for (const QString text : {"", "kv://a b", "kv://é", "kv://a?x=%2", "kv://a?x=%zz", "kv://a\n", "kv://a?x={}"})
        EXPECT_FALSE(Url::fromString(text)) << text.toStdString();
}

TEST(Url, ReadsQueries) {
    // "flag" has no equals sign and "%ff" is not valid UTF-8, so both drop out. The later oid
    // wins, its plus sign stays a plus, and "1=2" keeps what follows the last equals sign.
    const Url route = url("kv://detail/?tableName=maps&flag&oid=old&oid=a%26b+c&bad=%ff&x=1=2&empty=");
    EXPECT_EQ(route.queryParameters(),
              Value::Object({{"tableName", "maps"}, {"oid", "a&b+c"}, {"x", "2"}, {"empty", ""}}));
    EXPECT_TRUE(route.queryParameters(true)->contains("tablename"));
    // No query is an empty one, and a bare "?" none at all; so with the parameter string.
    EXPECT_EQ(url("kv://detail").queryParameters(), Value::Object());
    EXPECT_EQ(url("kv://detail?").queryParameters(), std::nullopt);
    EXPECT_EQ(url("https://h/list;Sort=Name?x=1").parameters(), Value::Object({{"sort", "name"}}));
    EXPECT_EQ(url("https://h/list?x=1").parameters(), Value::Object());
    EXPECT_EQ(url("https://h/list;").parameters(), std::nullopt);

    EXPECT_EQ(Value(url("mailto:info?Subject=Hi%20there").mailToParameterDictionary()),
              Value::Object({{"recipient", "info"}, {"subject", "Hi there"}}));
    EXPECT_FALSE(route.mailToParameterDictionary());

    // This reader has rules of its own: it also splits at semicolons, trims names and reads
    // "d=1=2" as "1", where queryParameters takes the last part.
    EXPECT_EQ(Value(lf_queryParametersAsDictionary("kv://list?a=1& b=x%20y;c=3&d=1=2&e=%")),
              Value::Object({{"a", "1"}, {"b", "x y"}, {"c", "3"}}));
}

TEST(Url, AppendsWithoutEncodingQueries) {
    // "%20" goes in untouched; encoding it again would give "%2520".
    EXPECT_EQ(url("kv://list").URLByAppendingQueryString("y=%20"), url("kv://list?y=%20"));
    EXPECT_EQ(url("kv://list?x=1").URLByAppendingQueryString("y=2"), url("kv://list?x=1&y=2"));
    EXPECT_EQ(url("kv://list").URLByAppendingQueryString("  "), url("kv://list"));
    EXPECT_FALSE(url("kv://list").URLByAppendingQueryString("y=a b"));
    // New components go before the query. A slash inside one still separates, but a question mark
    // or hash must be encoded, or it would start a query or fragment.
    EXPECT_EQ(url("https://h/v3/?x=1").URLByAppendingPathComponents({"/a/b", "c d?#"}),
              url("https://h/v3/a/b/c%20d%3F%23?x=1"));
    EXPECT_EQ(url("https://h/v3/").URLByAppendingPathComponents({}), std::nullopt);

    EXPECT_EQ(lf_stringByAddingQueryParameters("kv://list", {{"a", "x y"}, {"b", 2}}), u"kv://list?a=x y&b="_s);
    // The null "b" and the filtered "d" are left out along with their separators.
    EXPECT_EQ(lf_parameterStringWithFilter({{"a", 1}, {"b", {}}, {"c", "x y"}, {"d", "no"}}, {"d"}), u"a=1&c=x y"_s);
}

TEST(Url, Escapes) {
    const QString text = "a.b~c*d,é/ %";
    // The two escapers differ: the first encodes the dot and tilde but keeps the asterisk and
    // comma, the second does the reverse. Swapping them changes the resulting text.
    EXPECT_EQ(urlEscape(text), u"a%2Eb%7Ec*d,%C3%A9%2F%20%25"_s);
    EXPECT_EQ(lf_stringByEncodingURLParameter(text), u"a.b~c%2Ad%2C%C3%A9%2F%20%25"_s);
    EXPECT_EQ(urlUnescape(urlEscape(text)), text);
    // "%C3" is only the first byte of a two-byte UTF-8 character, so there is no text to return.
    EXPECT_FALSE(urlUnescape(u"%C3"));
    EXPECT_EQ(lf_stringByEscapingFileURL("/a b/c"), u"file:///a%20b//c"_s);
}

} // namespace
} // namespace qh
