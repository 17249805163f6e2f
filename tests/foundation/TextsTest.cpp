/*
 * Checks where visible texts come from and how they reach a widget. Without a translation they are
 * the built-in English; a property list in the bundle, named after the user's language, replaces
 * them by key. A text can also travel with an accessibility identifier, and applying such a pair
 * sets both on a label.
 */
#include "foundation/texts/HttpStatusTexts.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Home.h"
#include "platform/PropertyList.h"
#include "support/platform/Printers.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace qh::test {

TEST(Texts, AreEnglishWithoutATranslation) {
    EXPECT_EQ(QuillhavenStrings::OKButtonTitle(), "OK");
    EXPECT_EQ(QuillhavenStrings::LogInButtonTitle(), "Log In");
    EXPECT_EQ(QuillhavenStrings::ReminderStartsAt(), u"Starts at %@\u2014 %@"_s);
    EXPECT_EQ(QuillhavenStrings::NetworkUnavailable(), QuillhavenStrings::CheckConnectivityMessage());
    EXPECT_EQ(stringWithResultCode(404), "Not Found");
    // An unknown code still gives a text, one that carries the number.
    EXPECT_EQ(stringWithResultCode(418), "Invalid HTTP Result Code (418)");
}

TEST(Texts, ComeFromTheTableOfTheUsersLanguageByKey) {
    Bundle::setPath(Home::temporaryFolder());
    // Just the part before the first hyphen names the table, so "de-AT" would read "de.plist".
    const QString language = Device::preferredLanguage().section('-', 0, 0);
    // Keys are sometimes the English text and sometimes a name of their own. "Cancel" serves two
    // texts at once, so changing that entry changes both.
    const Value::Object table{{"Cancel", "Abbrechen"}, {"login_buttonTitle", "Anmelden"}, {"Description", "Text"}};
    ASSERT_EQ(writePropertyList(Bundle::path() + "/strings/" + language + ".plist", table), std::nullopt);

    EXPECT_EQ(QuillhavenStrings::CancelButtonTitle(), "Abbrechen");
    EXPECT_EQ(QuillhavenStrings::EventTesselActionSheetOptionCancel(), "Abbrechen");
    EXPECT_EQ(QuillhavenStrings::LogInButtonTitle(), "Anmelden");
    // Stays English although the table has an entry "Description": this text is looked up under
    // another key, and matching wording is not enough.
    EXPECT_EQ(QuillhavenStrings::SessionDetailDescriptionTitle(), "Description");
}

TEST(Texts, APairSetsTextAndIdentifierAndAMissingHalfClears) {
    QLabel label;
    lf_applyLocalizationAndAccessibility(&label, LFLocalizationAndAccessibilityManager::ActivityFeedTitle());
    EXPECT_EQ(label.text(), QuillhavenStrings::ActivityFeedTitle());
    EXPECT_EQ(label.objectName(), "activityFeed_title");

    // This pair has no identifier. Applying it must clear the one left by the first pair, or the
    // label would keep a name that belongs to another text.
    lf_applyLocalizationAndAccessibility(&label, LFLocalizationAndAccessibility::newWithLocalizedString("Plain"));
    EXPECT_EQ(label.text(), "Plain");
    EXPECT_EQ(label.objectName(), "");
}

} // namespace qh::test
