/*
 * Moves through the guide's detail pages by route, search, list and the links between sessions and
 * speakers. Pages share the same object names, so arriving at one is proved by its title or by
 * text of its own rather than by a label being there. The helpers of ReadingTheGuide open a
 * record, wait for a title, scroll the topmost list and fetch an oid from the services' data.
 */
#include "support/app/AppTest.h"

#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/CollectionView.h"
#include "lists/table_list/KVQListCell.h"
#include "support/platform/Wait.h"

#include <QLineEdit>
#include <QTest>

namespace qh::test {

class ReadingTheGuide : public DeviceJourney {
protected:
    void visit(const QString &table, const QString &oid) {
        ASSERT_TRUE(open(u"kv://detail/?tableName=%1&oid=%2"_s.arg(table, oid)));
        ASSERT_TRUE(sees("detail_header_title_label"));
        // A page without a header image is accepted, but one that has it must have loaded it, or
        // the picture taken next would show a gap.
        EXPECT_TRUE(waitUntil([&] {
            const auto *picture = find<ImageView>("detail_header_image");
            return !picture || picture->image();
        }));
        picture(table);
    }

    /// Pages down until that is in sight.
    QWidget *scrollTo(const QString &name) { return ScreenDriver::scrollTo(*findAll<CollectionView>().last(), name); }

    // Looks up the label at each try, because the page being left has one of the same name.
    bool showsPageTitled(const QString &title) {
        return waitUntil([&] {
            const auto *label = find<Label>("detail_header_title_label");
            return label && label->text() == title;
        });
    }

    // The query must return at least one row and name its column oid, which is why person_oid is
    // given that alias below.
    QString firstOid(const QString &sql) const { return services.query(sql).first()["oid"].toText(); }
};

// The place is one without an image plan. The left join keeps places that have no map at all, and
// these need the IS NULL test, since comparing NULL with IMAGE is never true in SQL.
TEST_P(ReadingTheGuide, EveryKindOfRecordHasAPage) {
    startInSampleEvent();
    visit("activities", sample::kKeynote);
    visit("people", firstOid("SELECT person_oid AS oid FROM presenters WHERE activity_oid = 'keynote-2'"));
    visit("pages", sample::kWelcomePage);
    // A place on a floor plan opens the plan instead.
    visit("locations", firstOid("SELECT l.oid FROM locations l LEFT JOIN maps m ON m.oid = l.map_oid "
                                "WHERE m.map_type IS NULL OR m.map_type <> 'IMAGE'"));
}

TEST_P(ReadingTheGuide, SessionsAndSpeakersLeadToEachOther) {
    const QString keynote = "Keynote: The Craft of Calm Technology";
    startInSampleEvent();
    ASSERT_TRUE(open("kv://fullTextSearch"));
    ASSERT_TRUE(waitUntil([&] { return !findAll<QLineEdit>().isEmpty(); }));
    // The carriage return at the end submits the search.
    QTest::keyClicks(findAll<QLineEdit>().first(), "calm technology\r");
    tap(keynote);
    ASSERT_TRUE(showsPageTitled(keynote));

    ASSERT_TRUE(scrollTo("detail_presenter_name_label"));
    // The name is read before the tap, while this page still shows it, and then serves as the
    // title expected on the next one.
    const QString speaker = find<Label>("detail_presenter_name_label")->text();
    picture("presenters");
    tap("detail_presenter_cell");
    ASSERT_TRUE(showsPageTitled(speaker));

    ASSERT_TRUE(scrollTo("detail_activity_title_label"));
    const QString session = find<Label>("detail_activity_title_label")->text();
    picture("presenting-at");
    tap("detail_activity_cell");
    ASSERT_TRUE(showsPageTitled(session));
    // No view is expected to have this name, so the call pages down to the end of the list; its
    // result is not needed.
    scrollTo("nothing");
    picture("end");
}

TEST_P(ReadingTheGuide, ASpeakerFromTheListCanBeBookmarked) {
    startInSampleEvent();
    signIn();
    tap("Speakers");
    ASSERT_TRUE(waitUntil([&] { return !findAll<KVQListCell>().isEmpty(); }));
    tap(findAll<KVQListCell>().first());
    ASSERT_TRUE(sees("detail_header_title_label"));
    tap("detailPage_actionBar_bookmark");
    EXPECT_TRUE(sees("Bookmarked"));
}

TEST_P(ReadingTheGuide, ASponsorIsFoundByNameAndFromTheSponsorsList) {
    const QString sponsor = "Kitewire";
    const QString slogan = "Ship on Friday. Sleep on Saturday.";
    startInSampleEvent();
    ASSERT_TRUE(open("kv://fullTextSearch"));
    // Only the start of the name is typed, so the search has to match on part of a word.
    type("search_bar", "kitew");
    press(Qt::Key_Return);
    tap(sponsor);
    EXPECT_TRUE(seesTextContaining(slogan));
    picture("sponsor-found");

    ASSERT_TRUE(open("kv://sponsors"));
    tap(sponsor);
    EXPECT_TRUE(seesTextContaining(slogan));
}

INSTANTIATE_TEST_SUITE_P(On, ReadingTheGuide, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
