/*
 * Checks the file store for survey definitions, answers and images, together with the ETags and
 * response times kept in the user defaults. Saving and loading report through a pair of callbacks,
 * which the fixture's succeeds() turns into a plain yes or no by waiting for one of them. The
 * tests then look both at what the store says and at the files and defaults themselves. They
 * follow a definition from staged to final, feed in damaged files, and check what erasing and
 * cleaning must leave in place.
 */
#include "polling/store/TXPStorageService.h"

#include "polling/TXPTexts.h"
#include "polling/store/KeychainHelper.h"

#include "platform/Files.h"
#include "platform/Keychain.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"
#include "support/platform/Wait.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

class StoreTest : public testing::Test {
protected:
    StoreTest() {
        // A respondent that is not in this map has no folder, so rat-a is registered here for the
        // tests that save answers. Members are initialised before this body runs, so the in-memory
        // keychain declared further down is already installed.
        TXPRATMap map;
        map.rats["rat-a"] = {u"5F00D1E0-0000-4000-8000-000000000001"_s, {7}};
        TXPStorageService::setRATMap(map);
    }

    /// Waits for an asynchronous call's report, and answers whether it succeeded.
    template <class Call>
    bool succeeds(Call call) {
        // Stays empty until a callback runs. A report that never comes therefore fails the wait
        // and then counts as a failure.
        std::optional<bool> outcome;
        call([&] { outcome = true; }, [&](const Error &) { outcome = false; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(false);
    }

    MemoryKeychain &keychain = installPort<Keychain, MemoryKeychain>();
};

const QByteArray kDefinition = R"({"id": 7, "questions": [{"id": "6F0C1A2B-0000-4000-8000-00000000000A",
    "choices": [{"id": "6F0C1A2B-0000-4000-8000-00000000000B"}]}]})";

} // namespace

TEST_F(StoreTest, AStagedDefinitionIsReadOnlyOnceFinalized) {
    ASSERT_TRUE(succeeds([](auto done, auto failed) {
        // The first true stages the definition: it goes to _Survey.json and is not offered yet,
        // though its ETag can be read at once. With false, as in the tests further down, it goes
        // straight to Survey.json.
        TXPStorageService::saveSurveyData(kDefinition, true, 7, u"\"v1\""_s, true, done, failed);
    }));
    EXPECT_EQ(TXPStorageService::loadETagForSurveyId(7), "\"v1\"");
    EXPECT_FALSE(TXPStorageService::isSurveyAvailable(7));
    EXPECT_FALSE(succeeds([](auto done, auto failed) {
        TXPStorageService::readSurveyWithId(
            7, false, false, [done](const TXPSurveyPtr &) { done(); }, failed);
    }));
    // Finalizing leaves no staged file behind, so the same definition cannot be put in place
    // twice.
    EXPECT_EQ(TXPStorageService::finalizeSurvey(7), std::nullopt);
    EXPECT_TRUE(TXPStorageService::isSurveyAvailable(7));
    EXPECT_FALSE(QFileInfo::exists(TXPStorageService::pathForDirectoryWithSurveyId(7) + "/_Survey.json"));
    EXPECT_EQ(TXPStorageService::finalizeSurvey(7), std::nullopt) << "without a staged file it only marks";
}

TEST_F(StoreTest, ADefinitionStoredWithoutAnETagDropsTheOneOfTheDefinitionItReplaced) {
    ASSERT_TRUE(succeeds([](auto done, auto failed) {
        TXPStorageService::saveSurveyData(kDefinition, true, 7, u"\"v1\""_s, true, done, failed);
    }));
    ASSERT_TRUE(succeeds([](auto done, auto failed) {
        TXPStorageService::saveSurveyData(R"({"id": 7, "questions": [{}]})", true, 7, std::nullopt, true, done, failed);
    }));
    EXPECT_EQ(TXPStorageService::loadETagForSurveyId(7), std::nullopt)
        << "the old tag would have the services answer that nothing changed";
}

TEST_F(StoreTest, ADamagedOrForeignFileIsUndecryptableAndAnUnknownRespondentHasNoFolder) {
    const QString path = TXPStorageService::dataPath() + "/Rats";
    // The content is valid JSON, but not encrypted. Reading it with decryption asked for must fail
    // and not fall back to the plain text.
    ASSERT_EQ(writeFileAtomically(path, R"({"rats": {}})"), std::nullopt);
    MaybeError error;
    EXPECT_EQ(TXPStorageService::readJsonWithPath(path, true, &error), std::nullopt);
    EXPECT_EQ(error.value_or(Error{}).code, -666);
    EXPECT_EQ(TXPStorageService::pathForDirectoryWithSurveyId(7, "rat-unknown"), std::nullopt);
    EXPECT_FALSE(TXPStorageService::isSurveyResponseAvailable(7, "rat-unknown", {QUuid::createUuid()}));
}

TEST_F(StoreTest, AFileThatIsNoJsonAndAScriptThatCannotBeReadCarryTheErrorsBeneath) {
    // Takes the inner error out of the outer one's userInfo. Without one it gives an empty Error,
    // so the expectation fails with a message instead of dereferencing null.
    const auto wrapped = [](const Error &error) -> Error {
        const Value inner = error.userInfo.value(TXP_ERROR_WRAPPER);
        const Error *cause = inner.unbox<Error>();
        return cause ? *cause : Error{};
    };
    const QString notJson = TXPStorageService::dataPath() + "/Plain";
    // Written and read without encryption, so the text reaches the JSON parser and the error comes
    // from there.
    ASSERT_EQ(writeFileAtomically(notJson, "{\"rats\": nope}"), std::nullopt);
    MaybeError error;
    EXPECT_EQ(TXPStorageService::readJsonWithPath(notJson, false, &error), std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message.startsWith("Cannot serialize the json data read from file"))
        << error->message.toStdString();
    EXPECT_TRUE(wrapped(*error).message.contains("parse error")) << wrapped(*error).message.toStdString();

    // A folder where the script should be is a file that exists and still cannot be read.
    ASSERT_EQ(makeFolder(TXPStorageService::dataPath() + "/SurveyWorkflow.js"), std::nullopt);
    std::optional<Error> failure;
    TXPStorageService::loadJSFile([](const QString &) {}, [&](const Error &failed) { failure = failed; });
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->message, "Failed to load the workflow js file as data");
    EXPECT_EQ(wrapped(*failure).code, EISDIR) << wrapped(*failure).message.toStdString();
}

TEST_F(StoreTest, EarlierAnswerSetsBecomeResponsesOnlyWithAValidContext) {
    ASSERT_TRUE(succeeds([](auto done, auto failed) {
        // One set has a uuid as its context, one a text that is no uuid, and one has none. The
        // list read back holds just the first, and the other two do not make the call fail.
        TXPStorageService::saveAnswerData(*parseJson(R"([
            {"context": "C0FFEE00-0000-4000-8000-000000000001", "metaData": {"entityType": "Activity"},
             "answers": [{"questionId": "6F0C1A2B-0000-4000-8000-00000000000A",
                          "answerChoices": [{"choiceId": "6F0C1A2B-0000-4000-8000-00000000000B", "value": "Yes"}]}]},
            {"context": "not a uuid", "answers": []},
            {"answers": []}])"),
                                          "rat-a", true, 7, 0, done, failed);
    }));
    const auto contexts = TXPStorageService::storedSessionContextListForSurveyId(7, "rat-a");
    ASSERT_EQ(contexts.size(), 1u);
    EXPECT_EQ(uuidText(*contexts[0]._id), "C0FFEE00-0000-4000-8000-000000000001");
    // An empty list is reported as a success too, so a caller with nothing to save is not left
    // waiting.
    EXPECT_TRUE(succeeds([](auto done, auto failed) {
        TXPStorageService::saveAnswerData(TXPJson::array(), "rat-a", true, 7, 2, done, failed);
    }));
}

TEST_F(StoreTest, ErasingForgetsTheModulesDefaultsButNotTheKeychainItem) {
    ASSERT_TRUE(succeeds([](auto done, auto failed) {
        TXPStorageService::saveSurveyData(kDefinition, false, 7, u"\"v1\""_s, true, done, failed);
    }));
    // One key belongs to the module and the other does not, so clearing all the user defaults
    // would fail this test as surely as clearing none.
    userDefaults().set(TXPSurveyState::lastResponseKey(7, "rat-a"), 5.0);
    userDefaults().set("someoneElsesKey", 1);
    std::optional<bool> erased;
    TXPStorageService::eraseDataWithCompletionBlock([&](bool done, const MaybeError &) { erased = done; });
    ASSERT_TRUE(waitUntil([&] { return erased.has_value(); }));
    EXPECT_TRUE(*erased);
    EXPECT_EQ(TXPStorageService::loadETagForSurveyId(7), std::nullopt);
    EXPECT_FALSE(userDefaults().contains(TXPSurveyState::lastResponseKey(7, "rat-a")));
    EXPECT_TRUE(userDefaults().contains("someoneElsesKey"));
    EXPECT_FALSE(QFileInfo::exists(TXPStorageService::dataPath()));
    // The password outlives the files it protected, so erasing the data does not put the keychain
    // in the state of a lost item.
    EXPECT_EQ(keychain.find(KeychainHelper::generateQuery()).status, KeychainLookup::Status::Found);
}

TEST_F(StoreTest, CleaningDropsTheImagesOfSurveysNoLongerServedAndKeepsTheirDefinitions) {
    // Surveys 1 and 3 get the same definition, image and map, so the list passed to the cleaning
    // is all that tells them apart. Survey 2 in that list has no folder, which must do no harm.
    for (const qint64 id : {1, 3}) {
        ASSERT_TRUE(succeeds([id](auto done, auto failed) {
            TXPStorageService::saveSurveyData(kDefinition, false, id, std::nullopt, true, done, failed);
        }));
        TXPImageMap map;
        map.set("https://images.example/a.png", {u"A.jpg"_s, {4, 3}});
        ASSERT_EQ(writeFileAtomically(TXPStorageService::pathForDirectoryWithSurveyId(id) + "/A.jpg", "jpeg"),
                  std::nullopt);
        ASSERT_TRUE(succeeds([&](auto done, auto failed) { TXPStorageService::saveImageMap(map, id, done, failed); }));
    }
    // A folder whose name is no survey id must be passed over, and not be read as some number and
    // cleaned.
    ASSERT_EQ(makeFolder(TXPStorageService::pathForDirectoryWithSurveys() + "/abc"), std::nullopt);
    TXPStorageService::cleanupImagesExcludingSurveyIds({1, 2});
    // The cleaning runs on the store's own queue. An empty block run there in turn returns after
    // it, so the checks below do not race the deletion.
    runOnWorker([] { TXPStorageService::ioQueue().sync([] {}); });
    EXPECT_TRUE(QFileInfo::exists(TXPStorageService::pathForDirectoryWithSurveyId(1) + "/A.jpg"));
    EXPECT_FALSE(QFileInfo::exists(TXPStorageService::pathForDirectoryWithSurveyId(3) + "/A.jpg"));
    // The record of the images has to go along with the files, or the survey would claim images
    // that it no longer has.
    EXPECT_FALSE(TXPStorageService::isSurveyImagesAvailable(3));
    EXPECT_TRUE(QFileInfo::exists(TXPStorageService::pathForDirectoryWithSurveyId(3) + "/Survey.json"));
    EXPECT_TRUE(QFileInfo::exists(TXPStorageService::pathForDirectoryWithSurveys() + "/abc"));
}

} // namespace qh::test
