#include "EntityPageTest.h"

#include "detail/sections/description/LFDetailDescriptionCellView.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/overlays/Prompt.h"
#include "kit/scrolling/CollectionView.h"
#include "model/event/GameActions.h"
#include "platform/Port.h"
#include "support/kit/FadeCounter.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <QTest>

namespace qh::test {
namespace {

using EntityPages = EntityPageTest;

TEST_F(EntityPages, ASixthLineOfDescriptionFoldsUntilAskedFor) {
    addSession("s1", "Folding", "1<br>2<br>3<br>4<br>5");
    const Page page = openPage("activities", "s1");
    ASSERT_TRUE(sees("Description"));
    EXPECT_FALSE(find("Show More"));

    change("update activities set activity_description = '1<br>2<br>3<br>4<br>5<br>6' where oid = 's1'", page);
    const auto height = [&] { return findAll<LFDetailDescriptionCellView>().first()->height(); };
    const int folded = height();
    tap("Show More");
    ASSERT_TRUE(sees("Show Less"));
    EXPECT_GT(height(), folded);

    change("update activities set name = 'Renamed' where oid = 's1'", page);
    EXPECT_EQ(page->title(), "Renamed");
    tap("Show Less");
    ASSERT_TRUE(sees("Show More"));
    EXPECT_EQ(height(), folded);

    change("update activities set activity_description = ' ' where oid = 's1'", page);
    EXPECT_TRUE(doesNotSee("Description"));
}

TEST_F(EntityPages, TheLockFollowsTheUsersAccess) {
    const QString lock = QuillhavenStrings::UnavailableGroupContentString();
    const Page page = openPage("activities", sample::kPatronSession);
    const auto showsContent = [&] {
        return page->collectionView()->numberOfSections() > 0 || !page->title().isEmpty();
    };
    EXPECT_TRUE(sees(lock));
    EXPECT_FALSE(showsContent());

    change(u"insert into user_groups (oid) values ('%1')"_s.arg(sample::kPatronGroup), page);
    EXPECT_TRUE(doesNotSee(lock));
    EXPECT_TRUE(sees("detail_header_title_label"));

    change("delete from user_groups", page);
    EXPECT_TRUE(sees(lock));
    // The page's rows go with the reload that the lost access starts.
    EXPECT_TRUE(waitUntil([&] { return !showsContent(); }));
}

TEST_F(EntityPages, AMissingOrDeletedRecordSaysSo) {
    for (const char *table : {"activities", "people", "pages", "locations", "attendees"}) {
        ASSERT_TRUE(openPage(table, "nothing")) << table;
        EXPECT_TRUE(sees(QuillhavenStrings::MissingContentString())) << table;
    }

    addSession("s1", "Cancelled");
    change("delete from activities where oid = 's1'", openPage("activities", "s1"));
    EXPECT_TRUE(sees(QuillhavenStrings::MissingContentString()));
    EXPECT_FALSE(find("Cancelled"));
}

TEST_F(EntityPages, EachAppearanceIsAPageView) {
    auto &telemetry = TelemetryRecorder::start();
    addSession("s1", "Linked", "<a href='kv://detail/?tableName=pages&oid=page-welcome'>Welcome</a>");
    openPage("activities", "s1");
    const QWidget *text = find("detail_description_body_text");
    ASSERT_TRUE(text);
    tapAt(text->mapTo(&window(), QPoint(12, text->height() / 2)));
    ASSERT_TRUE(doesNotSee("Linked"));
    settle();
    goBack();
    ASSERT_TRUE(sees("Linked"));
    settle();
    openPage("pages", "page-wifi");

    // A view is reported when the next begins.
    QStringList views;
    for (const Value::Object &view : telemetry.metricsNamed("event_page_viewed"))
        views.append(view["type"].toText() + u' ' + view["entity_oid"].toText());
    EXPECT_EQ(views, QStringList({"detail s1", "detail page-welcome", "detail s1"}));
}

TEST_F(EntityPages, APressedLinkOfADescriptionPalesWhereItStands) {
    addSession("s1", "Linked", "<a href='kv://detail/?tableName=pages&oid=page-welcome'>Welcome</a>");
    openPage("activities", "s1");
    QWidget *text = find("detail_description_body_text");
    ASSERT_TRUE(text);
    // The link's own blue has no red in it; pressed, the link is that blue at three tenths over the page, and nothing
    // darker is drawn behind or over it.
    const auto isDrawnInFullBlue = [&] {
        const QImage picture = text->grab().toImage();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y).red() < 150)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(isDrawnInFullBlue());

    const QPoint link = text->mapTo(&window(), QPoint(12, text->height() / 2));
    QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, link);
    EXPECT_TRUE(waitUntil([&] { return !isDrawnInFullBlue(); }));
    saveScreenshot("description-link-pressed");
    // Released away from where it was pressed, the link opens nothing and is blue again.
    QTest::mouseMove(window().windowHandle(), link + QPoint(0, 200));
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, link + QPoint(0, 200));
    EXPECT_TRUE(waitUntil(isDrawnInFullBlue));
    EXPECT_TRUE(sees("Linked"));
}

TEST_F(EntityPages, APrivateAttendeeIsExplainedUntilContactsAreShared) {
    guide.insert("attendees", {{"oid", "a1"},
                               {"first_name", "Ines"},
                               {"last_name", "Duarte"},
                               {"contact_id", "c1"},
                               {"phone_work", "555 0100"},
                               {"bio", "Sails"},
                               {"twitter_url", "https://t.example/i"}});
    guide.insert("contacts", {{"oid", "c1"}, {"status", "requested"}});
    const Page page = openPage("attendees", "a1");
    EXPECT_TRUE(sees("Ines Duarte"));
    EXPECT_TRUE(seesTextContaining("This user is private"));
    for (const char *detail : {"Contact Info", "Bio", "Twitter"})
        EXPECT_FALSE(find(detail)) << detail;
    saveScreenshot("attendee");

    execute(guide.attendees, "update contacts set status = 'accepted'");
    page->viewModel().reloadData();
    waitForLoad(page);
    EXPECT_TRUE(visibleTexts().filter("This user is private").isEmpty());
    EXPECT_TRUE(sees("555 0100"));
}

TEST_F(EntityPages, SessionSpeakerAndAttendeePagesCountInTheGameInTheSelectedEvent) {
    struct RecordingGame : GameActions {
        void actionOccured(GameTrigger trigger, const Event::Ptr &event) override {
            triggers.append(trigger);
            events.append(event);
        }
        QList<GameTrigger> triggers;
        QList<Event::Ptr> events;
    };
    auto &game = installPort<GameActions, RecordingGame>();
    guide.insert("people", {{"oid", "p1"}, {"first_name", "Ada"}});
    guide.insert("attendees", {{"oid", "me"}, {"ident", sample::kAttendee}, {"first_name", "Maya"}});
    guide.insert("attendees", {{"oid", "other"}, {"ident", sample::kPatron}, {"first_name", "Jonas"}});
    openPage("activities", sample::kKeynote);
    openPage("people", "p1");
    openPage("attendees", "other");
    // The user's own attendee page is still an attendee's profile: the profile editor counts the user's own.
    openPage("attendees", "me");
    openPage("pages", sample::kWelcomePage);
    EXPECT_EQ(game.triggers, QList({GameTrigger::ViewSessionDetail, GameTrigger::ViewSpeakerDetail,
                                    GameTrigger::ViewAttendeeProfile, GameTrigger::ViewAttendeeProfile}));
    for (const Event::Ptr &event : game.events)
        EXPECT_EQ(event, Event::selectedEvent());
}

TEST_F(EntityPages, SharingIsOfferedOnlyWhereTheEventAllowsIt) {
    guide.event->features.removeAll("internal_sharing");
    const Page page = openPage("activities", sample::kKeynote);
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem());
    EXPECT_FALSE(find("Photo"));

    guide.event->features.append("external_sharing");
    page->viewModel().reloadData();
    waitForLoad(page);
    EXPECT_TRUE(sees("Photo"));
    saveScreenshot("sharing");
    tap("Share");
    EXPECT_TRUE(promptTexts().contains(QuillhavenStrings::EmailOption()));
}

TEST_F(EntityPages, ASectionThatGainsRowsTakesItsDeclaredPlace) {
    // Without the photos that attendees could share.
    guide.event->features.removeAll("internal_sharing");
    addSession("s1", "Growing");
    guide.insert("activities", {{"oid", "s2"}, {"name", "A part"}, {"parent_activity_oid", "s1"}});
    const Page page = openPage("activities", "s1");
    // The event takes live questions, so each session has that section too.
    EXPECT_EQ(textsOf("detail_section_header"), QStringList({"Live Q&A", "Subsessions"}));

    change("update activities set activity_description = 'Now described' where oid = 's1'", page);
    EXPECT_EQ(textsOf("detail_section_header"), QStringList({"Description", "Live Q&A", "Subsessions"}));
}

TEST_F(EntityPages, ARowReplacedByAnotherFadesAwayAsAnyChangeDoes) {
    addSession("s1", "Panel");
    guide.insert("tags", {"oid", "name", "tag_type"}, {{"t1", "Hosts", "roles"}, {"t2", "Guests", "roles"}});
    guide.insert("taggings", {"oid", "tag_oid", "entity_table_name", "entity_record_oid"},
                 {{"g1", "t1", "activities", "s1"}});
    const Page page = openPage("activities", "s1");
    ASSERT_TRUE(sees("Hosts"));
    Animation::setEnabled(true);
    const FadeCounter fades(findAll<CollectionView>().value(0));

    change("update taggings set tag_oid = 't2' where oid = 'g1'", page);
    EXPECT_TRUE(sees("Guests"));
    EXPECT_GT(fades.count, 0);
    Animation::setEnabled(false);
}

TEST_F(EntityPages, AVeryLongTitleIsShownInFull) {
    addSession("s1", u"Everything we know about doors. "_s.repeated(7).left(200));
    openPage("activities", "s1");
    const auto *title = find<Label>("detail_header_title_label");
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->isTruncated());
    EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    saveScreenshot("long-title");
}

TEST_F(EntityPages, OnATabletTheReminderSheetUpAtATurnIsShownAgainBesideItsButton) {
    useTablet();
    openPage("activities", sample::kKeynote);
    const QPointer<Button> button = find<Button>("Reminder");
    ASSERT_TRUE(button);
    const auto cardBesideButton = [&] {
        const QWidget *card = find("action_sheet");
        if (!card || !button)
            return std::pair(-1, -1);
        const QRect shown(card->mapTo(&window(), QPoint()), card->size()),
            anchor(button->mapTo(&window(), QPoint()), button->size());
        return std::pair(shown.center().x() - anchor.center().x(),
                         std::max(anchor.top() - shown.bottom(), shown.top() - anchor.bottom()));
    };
    tap("Reminder");
    ASSERT_TRUE(sees("Set Reminder"));
    const QPointer<QWidget> card = find("action_sheet");

    window().resize(window().height(), window().width());
    settle();
    EXPECT_TRUE(waitUntil([&] { return find("action_sheet") && find("action_sheet") != card; }));
    // Its middle at the button's, a gap of a few points above or below it.
    EXPECT_TRUE(waitUntil([&] {
        const auto [across, gap] = cardBesideButton();
        return std::abs(across) <= 1 && gap > 0 && gap <= 8;
    })) << cardBesideButton().first
        << " across, " << cardBesideButton().second << " apart";
    saveScreenshot("reminder-sheet-turned");

    answer("15 minutes before");
    EXPECT_TRUE(waitUntil(
        [&] { return guide.column("SELECT entity_record_oid FROM reminders") == QStringList{sample::kKeynote}; }));
    EXPECT_TRUE(waitUntil([&] { return button && button->isSelected(); }));
}

} // namespace

} // namespace qh::test
