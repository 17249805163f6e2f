/*
 * Covers helpers that count, escape, digest and measure text, name image variants, pull blocks out
 * of HTML, format names and read contact cards. Most tests are tables of input and expected
 * result. The image path test also sets the shared device profile, which the path functions read
 * when they are called. Input that cannot be read ends in nothing, or, for HTML, in the unchanged
 * text.
 */
#include "foundation/strings/Strings.h"

#include "foundation/strings/HtmlBlocks.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/KVQMeCardParser.h"
#include "foundation/strings/KVQNameFormatter.h"
#include "foundation/strings/TextMeasuring.h"
#include "platform/Device.h"
#include "support/platform/Printers.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(Strings, CountsEscapesAndDigests) {
    // Splitting at spaces alone would give five, so some punctuation inside a word separates too.
    EXPECT_EQ(wordCount("  It's a well-run event, 2016! "), 6);
    EXPECT_EQ(wordCount(""), 0);
    EXPECT_EQ(sqlLikeEscape("50%_off"), u"50¶%¶_off"_s);
    // The escape sign is itself escaped; left single, it would act on the character that follows
    // it in the pattern.
    EXPECT_EQ(sqlLikeEscape(u"¶x%"_s), u"¶¶x¶%"_s);
    EXPECT_EQ(lf_MD5("abc"), u"900150983CD24FB0D6963F7D28E17F72"_s);
    // Hashing stops at the embedded null character, so this is the digest of "abc", here in
    // lowercase where the function above writes uppercase.
    EXPECT_EQ(stringFromMD5(u"abc\0def"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);
}

TEST(Strings, MeasuredTextWrapsWithinTheWidth) {
    const QString text = "Opening keynote and welcome reception";
    const QSize line = lf_sizeWithFont(text, QFont(), 5000);
    // Half the width needs at least two lines; the 2 pixels are slack for line spacing. At exactly
    // its own width the text must not wrap.
    EXPECT_GE(lf_heightWithFont(text, QFont(), line.width() / 2), 2 * line.height() - 2);
    EXPECT_EQ(lf_heightWithFont(text, QFont(), line.width()), line.height());
}

TEST(ImagePaths, NameTheVariantsForTheDevice) {
    // The suffix goes before the extension, and the dot in the folder "v1.2" is not mistaken for
    // the start of one.
    EXPECT_EQ(stringByAppending2xToImagePath("v1.2/icon.png"), u"v1.2/icon@2x.png"_s);
    EXPECT_EQ(stringByAppending2xToImagePath("v1.2/icon"), u"v1.2/icon@2x"_s);
    EXPECT_EQ(stringByAppending3xToImagePath(".hidden.png"), u".hidden.png"_s);
    EXPECT_EQ(stringByAppendingPathComponents("/a/", {"/b", "", "c/"}), u"/a/b/c"_s);
    EXPECT_EQ(stringByAppendingPathComponents("/a/", {}), std::nullopt);

    // Must precede the calls below: the tablet gives "~ipad", the orientation "-landscape" and the
    // scale "3x".
    Device::setProfile({ScreenClass::Tablet, 3, Orientation::Landscape});
    EXPECT_EQ(stringByAppendingOrientationToImagePath(stringByAppendingPlatformToImagePath("bg.jpg")),
              u"bg~ipad-landscape.jpg"_s);
    EXPECT_EQ(stringWithScaledThumbnailAssetPathString("/:size/:size.png"), u"/thumb-ios-3x/thumb-ios-3x.png"_s);
    EXPECT_FALSE(urlWithScaledAssetUrlString(""));
}

TEST(HtmlBlocks, KeepsInnermostBlocksOrElseTheWholeText) {
    // An outer block that contains others is dropped with its loose text, here "x" and "y". List
    // items are not blocks of their own, so their texts run together in the list.
    const std::pair<QString, QStringList> cases[] = {
        {"<div>x<p>a</p>y<P>b &amp; c<BR/>d</P></div>", {"a", "b & c\nd"}},
        {"<ul><li>a</li><li>b</li></ul>", {"ab"}},
        {"<p/>", {""}},
    };
    for (const auto &[html, blocks] : cases)
        EXPECT_EQ(extractStrings(html), blocks) << html.toStdString();
    // None of these is one well-formed XML element: there are two roots, an entity XML does not
    // predefine, a missing end tag or no tag at all. Each comes back whole, as a single block.
    for (const QString html : {"<p>a</p><p>b</p>", "<p>&nbsp;</p>", "<p>a", "plain", ""})
        EXPECT_EQ(extractStrings(html), QStringList(html)) << html.toStdString();
}

TEST(NameFormatter, WritesSeparatorsOnlyBetweenParts) {
    // An empty or missing part takes its separator along, but a blank one still counts as present,
    // which leaves "Smith, " in the last row. A single letter gives an initial, and an accent that
    // is a separate code point stays with its letter.
    const struct {
        QString pattern;
        MaybeText first, last, suffix;
        QString name;
    } cases[] = {
        {"FF LL, S", " John ", "Smith", "Jr.", "John Smith, Jr."},
        {"FF LL, S", "John", {}, "Jr.", "John, Jr."},
        {"FF LL, S", "", "Smith", {}, "Smith"},
        {"LL, FF S", "John", "Smith", "Jr.", "Smith, John Jr."},
        {"F. L9.", "E\u0301mile", "Zola", {}, "E\u0301. Zola"},
        {"f2 MM LL", "John", "Smith", {}, "Jo Smith"},
        {"FFLL", "John", "Smith", {}, "John"},
        {"LL, FF", "  ", "Smith", {}, "Smith, "},
    };
    for (const auto &[pattern, first, last, suffix, name] : cases)
        EXPECT_EQ(KVQNameFormatter(pattern).name(first, last, suffix), name);
}

TEST(MeCard, ReadsFieldsOnlyFromTheirStart) {
    // A field needs its closing semicolon, so "EMAIL:cut" is lost, and of two phone numbers the
    // later wins. An escaped semicolon does not end a field, which keeps "N:Jr" inside the name.
    // Without a name there is no card.
    const std::pair<QString, Value> cases[] = {
        {"scan MECARD:N:Doe,John;TEL:1;\nTEL:2;BDAY:3;EMAIL:cut",
         Value::Object{{"name", "Doe,John"}, {"phoneNumber", "2"}}},
        {"MECARD:N:Doe;ORG:SUN:X;;", Value::Object{{"name", "Doe"}, {"organization", "SUN:X"}}},
        {R"(MECARD:N:Doe\;N:Jr\\;NOTE:;;\)", Value::Object{{"name", R"(Doe;N:Jr\)"}, {"note", ""}}},
        {"mecard:N:Doe;;", {}},
        {"MECARD:ORG:SUN:X;;", {}},
        {"MECARD:N:Doe", {}},
    };
    for (const auto &[text, card] : cases)
        EXPECT_EQ(Value(KVQMeCardParser::parsedResultAsDictionaryForString(text)), card) << text.toStdString();
}

} // namespace
} // namespace qh
