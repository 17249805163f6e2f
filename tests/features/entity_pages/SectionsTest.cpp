/*
 * Opens activity and people pages on rows that each test puts in the guide's database, then checks
 * the texts, pictures, routes and telemetry that come of them. The rows and the window's width
 * come first and the page after them; later edits go through change() or a posted notification,
 * and the test reads the open page again. Lists of texts are compared in order, so a misplaced row
 * fails as a missing one does. The photo tests add a loopback server or airplane mode, to see what
 * the strip keeps when a load fails.
 */
#include "EntityPageTest.h"

#include "detail/actions/SharingActions.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/RecordingUrlOpener.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/http/NetworkActivityIndicator.h"

#include <QBuffer>
#include <QFile>

namespace qh::test {
namespace {

class Sections : public EntityPageTest {
protected:
    /// Tall enough to show a whole page.
    void resizeWindow(int width = 375) {
        navigator();
        window().setFixedSize(width, 1400);
        settle();
    }

    // Ties the asset to activity s1, so a test has to add that session and open its page to see
    // it. The oid doubles as the file name, d1 giving d1.png, and the address is the same
    // missing.png for each asset, so tests that use this count or tap rows and don't wait for a
    // picture.
    void addAsset(const QString &oid, const QString &type, const QString &caption = {}) const {
        guide.insert("assets", {{"oid", oid},
                                {"entity_table_name", "activities"},
                                {"entity_record_oid", "s1"},
                                {"asset_type", type},
                                {"caption", caption},
                                {"asset_path", oid + ".png"},
                                {"asset_url", guide.services.origin() + "/missing.png"}});
    }

    TelemetryRecorder &telemetry = TelemetryRecorder::start();
};

TEST_F(Sections, PresentersAndSessionsAreOrderedAndRestrictedSessionsLeftOut) {
    addSession("s1", "Panel");
    guide.insert("people", {"oid", "display_name"}, {{"p1", "Zoe"}, {"p2", "Bea"}, {"p3", "adam"}});
    // r1 is Bea, r2 adam and r3 Zoe. Key 1 puts Zoe first; Bea and adam tie on 2 and go by name
    // without regard to case, as neither r1 before r2 nor capital B before small a would put adam
    // first. r4 names a person with no row, so it adds no name.
    guide.insert("presenters", {"oid", "activity_oid", "person_oid", "sort_order_key"},
                 {{"r1", "s1", "p2", 2}, {"r2", "s1", "p3", 2}, {"r3", "s1", "p1", 1}, {"r4", "s1", "gone", 3}});
    // s2 and s3 are children of s1, stored latest first, so Morning leads only if start times are
    // compared.
    guide.insert(
        "activities", {"oid", "name", "parent_activity_oid", "start_datetime"},
        {{"s2", "Afternoon", "s1", "2016-05-01 14:00:00.000"}, {"s3", "Morning", "s1", "2016-05-01 09:00:00.000"}});
    // s2 is related to s1 as well as being its child, so Afternoon is expected twice. The patron
    // session in l2 is the restricted one, and adds no title.
    guide.insert("related_activities", {"oid", "activity_oid_one", "activity_oid_two"},
                 {{"l1", "s1", "s2"}, {"l2", "s1", sample::kPatronSession}});
    guide.insert("assets", {{"oid", "a1"},
                            {"entity_table_name", "people"},
                            {"entity_record_oid", "p1"},
                            {"asset_type", "IMAGE_MAIN"},
                            {"asset_path", "zoe.png"},
                            {"asset_url", guide.services.origin() + "/missing.png"}});
    resizeWindow();
    const Page page = openPage("activities", "s1");
    EXPECT_EQ(textsOf("detail_presenter_name_label"), QStringList({"Zoe", "adam", "Bea"}));
    // A photo, even one still on its way, is square; only a drawn avatar is round.
    const QImage photo = find("detail_presenter_avatar_image")->grab().toImage();
    // A circle would show the colour behind it in the corner, where a square has its own colour in
    // corner and centre alike.
    EXPECT_EQ(photo.pixelColor(0, 0), photo.pixelColor(photo.width() / 2, photo.height() / 2));
    EXPECT_EQ(textsOf("detail_activity_title_label"), QStringList({"Morning", "Afternoon", "Afternoon"}));

    // r1 is Bea's row: her key goes from 2 to 0, ahead of Zoe's 1, while adam stays on 2.
    change("update presenters set sort_order_key = 0 where oid = 'r1'", page);
    EXPECT_EQ(textsOf("detail_presenter_name_label"), QStringList({"Bea", "Zoe", "adam"}));
}

// All four rows have key 1 and are stored backwards, r4 to r1, so neither the key nor the order of
// insertion can give the expected list.
TEST_F(Sections, PresentersWithoutANameOrATitleAreOrderedByTheirIdentifiers) {
    addSession("s1", "Panel");
    guide.insert("people", {"oid", "display_name", "title"},
                 {{"p1", "Zoe", nullptr}, {"p2", nullptr, nullptr}, {"p3", "Zoe", "Host"}});
    // The role tells the rows apart.
    guide.insert("presenters", {"oid", "activity_oid", "person_oid", "sort_order_key", "role"},
                 {{"r4", "s1", "p1", 1, "fourth"},
                  {"r3", "s1", "p3", 1, "third"},
                  {"r2", "s1", "p2", 1, "second"},
                  {"r1", "s1", "p1", 1, "first"}});
    resizeWindow();
    openPage("activities", "s1");
    // The roles follow r1 to r4. Sorting a null name ahead of the others would put "second" in
    // front, and grouping by person would bring "first" and "fourth", both p1, together.
    EXPECT_EQ(textsOf("detail_presenter_role_label"), QStringList({"first", "second", "third", "fourth"}));
}

TEST_F(Sections, DocumentsAndTagsOpenTheirRoutesAndGoWhenDeleted) {
    addSession("s1", "Panel");
    addAsset("d1", "DOCUMENT", "Slides");
    // Stored after Slides but expected before it: captions go without regard to case, where a
    // plain comparison puts capital S ahead of small h.
    addAsset("d2", "DOCUMENT", "handout");
    guide.insert("tags", {"oid", "name", "tag_type"},
                 {{"t1", "Hosts", "roles"}, {"t2", u"Very long "_s.repeated(9), "x"}, {"t3", "accessible", "x"}});
    guide.insert(
        "taggings", {"oid", "tag_oid", "entity_table_name", "entity_record_oid"},
        {{"g1", "t1", "activities", "s1"}, {"g2", "t2", "activities", "s1"}, {"g3", "t3", "activities", "s1"}});
    resizeWindow();
    const Page page = openPage("activities", "s1");
    saveScreenshot("documents-and-tags");
    EXPECT_EQ(textsOf("detail_document_label"), QStringList({"handout", "Slides"}));
    // Tags go by name, whatever the case.
    EXPECT_EQ(textsOf("detail_tag_name_label").mid(0, 2), QStringList({"accessible", "Hosts"}));

    tap("Slides");
    EXPECT_EQ(lastRoute(), "kv://document/?assetOid=d1");
    // The metric names the session that holds the document, s1, and not the asset d1.
    EXPECT_EQ(telemetry.lastMetric("event_attachment_viewed")["entity_oid"], "s1");
    tap("Hosts");
    EXPECT_EQ(lastRoute(), "kv://multilevelList/?listName=PeopleByTag&listLevel=1&tag_oid=t1");
    EXPECT_EQ(telemetry.lastMetric("event_tag_tapped")["tag_name"], "Hosts");

    // The tagging goes while the tag itself stays. g2 and g3 are left, so the section keeps its
    // heading.
    change("delete from taggings where oid = 'g1'", page);
    EXPECT_TRUE(doesNotSee("Hosts"));
    EXPECT_TRUE(sees("Tags"));
}

// Only the services' yes, a boolean, shows a session's moderator the way in; any other answer shows none.
TEST_F(Sections, OnlyAYesOfTheQuestionsServiceShowsTheModeratorsWayIn) {
    addSession("s1", "Panel");
    // The third answer is a text that a loose conversion could take for true.
    for (const auto &[answer, moderates] : {std::pair{R"({"is_moderator": true})", true},
                                            {R"({"is_moderator": false})", false},
                                            {R"({"is_moderator": "yes"})", false}}) {
        guide.services.answer({.path = "/questions", .method = "GET"}, answer);
        // Counted before the page opens, as the requests of earlier rounds are still in the list.
        const qsizetype asked = guide.services.requests(u"/questions"_s).size();
        const Page page = openPage("activities", "s1");
        // That no button shows proves something only once the answer is in, so the wait asks for a
        // new request and for the network to be idle again.
        ASSERT_TRUE(waitUntil([&] {
            return guide.services.requests(u"/questions"_s).size() > asked && !NetworkActivityIndicator::isActive();
        })) << answer;
        settle();
        // Looks inside this round's page alone: the rounds don't go back, and the first one's
        // button must not count for the others.
        EXPECT_EQ(!page->view()->findChildren<QWidget *>(u"sessionDetail_liveQA_moderatorAccess"_s).isEmpty(),
                  moderates)
            << answer;
    }
}

TEST_F(Sections, ContactRowsKeepTheirOrderAsTheyComeAndGo) {
    // Records the addresses, so that the tel: link below can be compared as a whole list: one
    // call, and no other.
    auto &desktop = installPort<UrlOpener, RecordingUrlOpener>();
    guide.insert("people", {{"oid", "p1"},
                            {"display_name", "Zoe"},
                            {"phone_mobile", "555 0101"},
                            {"phone_other", "555 0102"},
                            {"phone_other_type", "Boat"},
                            {"email", "zoe@example.com"},
                            {"website", "https://a.example"},
                            {"website_2", "https://b.example"},
                            {"linkedin_url", "https://in.example/zoe"},
                            {"twitter_url", "https://tw.example/zoe"}});
    resizeWindow();
    const Page page = openPage("people", "p1");
    // The network icons stand in a row, 8 points apart.
    const QWidget *linkedIn = find("LinkedIn");
    const QWidget *twitter = find("Twitter");
    ASSERT_TRUE(linkedIn && twitter);
    // right() of a QRect is x + width - 1, hence the 1. The margins are taken off on both sides,
    // as the 8 points lie between the pictures and not between the widgets: at x 10, width 44 and
    // margin 12, the icon ends at 53 + 1 - 12 = 42.
    const int linkedInIconEnd = linkedIn->geometry().right() + 1 - linkedIn->contentsMargins().right();
    EXPECT_EQ(twitter->x() + twitter->contentsMargins().left() - linkedInIconEnd, 8);
    saveScreenshot("contact");
    EXPECT_EQ(textsOf("detail_cell_title_label"), QStringList({"Mobile", "Boat", "Email", "Websites"}));
    EXPECT_FALSE(find("Facebook"));
    QStringList identifiers;
    for (const auto &section : page->viewModel().sectionViewModels()) {
        for (const auto &row : section->cellViewModels())
            identifiers.append(row->uniqueIdentifier());
    }
    EXPECT_TRUE(identifiers.contains("LFContactInfoPhoneNumberMobileCellViewModel-p1"))
        << identifiers.join(u' ').toStdString();
    // A page has one row of networks, whatever its record.
    EXPECT_TRUE(identifiers.contains("LFDetailSocialButtonsCellModel")) << identifiers.join(u' ').toStdString();
    // A line with an icon runs to the row's end; one without is as wide as its text, and lights up only there.
    const QWidget *mailLine = find("zoe@example.com")->parentWidget();
    const QWidget *siteLine = find("https://b.example")->parentWidget();
    EXPECT_EQ(siteLine->width(), find("https://b.example")->width());
    EXPECT_LT(siteLine->width(), mailLine->width() / 2);

    tap("555 0101");
    answer("Call");
    EXPECT_TRUE(waitUntil([&] { return desktop.opened == QStringList{"tel:5550101"}; }));
    tap("zoe@example.com");
    answer("Send Email");
    EXPECT_TRUE(waitUntil([&] { return promptTexts().contains("No Mail Accounts"); }));
    answer("OK");

    // Address and Work come in above Mobile, while Boat and Email go: new rows take their own
    // places and aren't added at the end.
    change("update people set address = '1 Quay', city = 'Porto', phone_work = '555 0100', phone_other = null, email = "
           "null "
           "where oid = 'p1'",
           page);
    EXPECT_EQ(textsOf("detail_cell_title_label"), QStringList({"Address", "Work", "Mobile", "Websites"}));
    // The lines of an address stand as close as those of any text.
    const auto *address = find<Label>("detail_cell_subtitle_label");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->heightForWidth(address->width()), 2 * address->lineHeight());
    // A part of the address that holds only spaces still gives the row, which then names no place.
    change("update people set city = '  ' where oid = 'p1'", page);
    EXPECT_EQ(textsOf("detail_cell_title_label"), QStringList({"Address", "Work", "Mobile", "Websites"}));

    tap("https://b.example");
    EXPECT_EQ(lastRoute(), "https://b.example");
    EXPECT_EQ(telemetry.lastMetric("event_external_link_viewed")["link_url"], "https://b.example");
}

TEST_F(Sections, AsManyPhotosAsFitComeBeforeTheShowMoreTile) {
    addSession("s1", "Panel");
    for (int number = 0; number < 6; ++number)
        addAsset(u"photo%1"_s.arg(number), "IMAGE_DETAIL");
    // Room for five places at this width: four thumbnails, and the tile that stands for the other
    // two photos.
    resizeWindow(320);
    openPage("activities", "s1");
    ASSERT_TRUE(sees("Show More"));
    EXPECT_EQ(findAll("detail_photos_thumbnail").size(), 4);
    saveScreenshot("photos");
    tap("Show More");
    EXPECT_EQ(lastRoute(), "kv://gallery?tableName=activities&oid=s1&galleryMode=grid");

    // The page stays open while the window widens, so the strip has to work out its places again;
    // with room for six, the tile isn't needed.
    resizeWindow(420);
    EXPECT_TRUE(doesNotSee("Show More"));
    EXPECT_EQ(findAll("detail_photos_thumbnail").size(), 6);
}

// A thumbnail fails when its address answers an error, or a page or nothing in a picture's place, as a network's
// sign-in page would; nothing is kept, and it is asked for again at the next refresh, which finds the photo.
TEST_F(Sections, AThumbnailThatFailedIsAskedForAgainAtTheNextRefresh) {
    resizeWindow();
    const QList<LoopbackReply> failures{{404, "gone", {{"Content-Type", "text/plain"}}},
                                        {200, "<html>Sign in</html>", {{"Content-Type", "text/html"}}},
                                        {200, "", {{"Content-Type", "image/png"}}}};
    for (int round = 0; round < failures.size(); ++round) {
        SCOPED_TRACE(failures[round].body.toStdString());
        // Declared ahead of the server, and so destroyed after it, as the answer function holds a
        // reference to it. Being atomic, it can be read there from another thread.
        std::atomic<bool> serving = false;
        LoopbackServer server;
        server.answerBy([&, failure = failures[round]](const HttpRequest &) -> LoopbackReply {
            if (!serving)
                return failure;
            QImage picture(400, 200, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            QByteArray png;
            QBuffer buffer(&png);
            picture.save(&buffer, "PNG");
            return {200, png, {{"Content-Type", "image/png"}}};
        });
        // Each round has its own session, file name and server, so a photo fetched in one can't
        // pass for the next one's.
        const QString session = u"s%1"_s.arg(round), photo = u"wide%1.png"_s.arg(round);
        addSession(session, "Panel");
        guide.insert("assets", {{"oid", photo},
                                {"entity_table_name", "activities"},
                                {"entity_record_oid", session},
                                {"asset_type", "IMAGE_DETAIL"},
                                {"asset_path", photo},
                                {"asset_url", server.url(u"/"_s + photo)}});
        openPage("activities", session);
        const auto thumbnail = [&] { return find<ImageView>("detail_photos_thumbnail"); };
        // The error picture, a 40-point glyph, until the photo comes; the photo is kept no larger than it needs to
        // be.
        const auto shows = [&](QSizeF size) {
            return waitUntil(
                [&] { return thumbnail() && thumbnail()->image() && thumbnail()->image().size() == size; });
        };
        ASSERT_TRUE(shows({40, 40}));
        // Once for each load of the strip's photos so far, the entity's and the attendees'; then no more.
        settle();
        EXPECT_LE(server.requests().size(), 2);
        EXPECT_FALSE(QFile::exists(Home::privateDocumentsFolder() + u'/' + photo));

        // Set before the notification, or the refresh could meet the failure again.
        serving = true;
        notifications().post(kDetailActionPhotoDidUploadPhoto);
        // 400 by 200 brought down to a quarter, with its proportions kept.
        ASSERT_TRUE(shows({100, 50}));
        // Leaves the page, so that the next round's lookup can't find this round's thumbnail.
        goBack();
    }
}

TEST_F(Sections, OfflineThePhotoStripStaysAsItWas) {
    addSession("s1", "Panel");
    addAsset("photo1", "IMAGE_DETAIL");
    resizeWindow();
    openPage("activities", "s1");
    ASSERT_EQ(findAll("detail_photos_thumbnail").size(), 1);

    addAsset("photo2", "IMAGE_DETAIL");
    Reachability::setAirplaneMode(true);
    notifications().post(kDetailActionPhotoDidUploadPhoto);
    EXPECT_TRUE(waitUntil([&] { return promptTexts().contains("Photos could not be loaded at this time"); }));
    answer("OK");
    // One, neither none nor two: a refresh offline doesn't empty the strip, nor does it add the
    // row that is already in the database.
    EXPECT_EQ(findAll("detail_photos_thumbnail").size(), 1);

    Reachability::setAirplaneMode(false);
    notifications().post(kDetailActionPhotoDidUploadPhoto);
    EXPECT_TRUE(waitUntil([&] { return findAll("detail_photos_thumbnail").size() == 2; }));

    // Online, photos that are gone leave the strip, even the last of them.
    execute(guide.database, "DELETE FROM assets WHERE entity_record_oid = 's1'");
    notifications().post(kDetailActionPhotoDidUploadPhoto);
    EXPECT_TRUE(sees("Be the first to share a photo!"));
    EXPECT_TRUE(findAll("detail_photos_thumbnail").isEmpty());
}

} // namespace
} // namespace qh::test
