/*
 * Opens the photo gallery by its route against local services and follows its photos from the
 * services' list through the data source into the grid and the pager. The fixture can fetch that
 * list, let a test alter it, and have the gallery load it again, which shows how odd or unreadable
 * entries are treated. The remaining tests need no gallery: they check the sort order, the
 * caption's opening and closing with its delegate, and where a caption's last line is cut.
 */
#include "detail/sections/photos/KVQGalleryDataSource.h"
#include "features/photos/gallery/KVQGalleryContainerController.h"
#include "features/photos/gallery/KVQGalleryGrid.h"
#include "features/photos/gallery/KVQPhotoCaptionController.h"
#include "features/photos/gallery/KVQPhotoCaptionView.h"
#include "foundation/Json.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Home.h"
#include "support/navigation/NavigationTest.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"

namespace qh::test {
namespace {

// Leaves out the mode, so it opens the grid. Tests add galleryMode and photoOid to it to reach a
// single photo.
const QString kKeynoteGallery = u"kv://gallery?tableName=activities&oid="_s + sample::kKeynote;

class Gallery : public testing::Test, public SampleEvent, public NavigationDriver {
protected:
    // The route has to be registered before a test opens it, so this is done as the fixture is
    // built.
    Gallery() { routes().from("kv://gallery").toViewController<KVQGalleryContainerController>(); }

    // Uses an expectation because the asserting macros return without a value, which a function
    // with a result cannot do. A gallery that failed to open comes back as null.
    std::shared_ptr<KVQGalleryContainerController> openGallery(const QString &route = kKeynoteGallery) {
        auto gallery = open<KVQGalleryContainerController>(route);
        EXPECT_TRUE(gallery);
        return gallery;
    }
    // This and pager() search the screen on each call and may give null, so waits test the pointer
    // before they use it.
    KVQGalleryGridScrollView *grid() { return find<KVQGalleryGridScrollView>(u"gallery_grid"_s); }
    KVQGalleryDetailScrollView *pager() { return find<KVQGalleryDetailScrollView>(u"gallery_zoom_content_area"_s); }

    /// The services' list of the session's photos, as the gallery asked for it.
    Value::Object photoList() const {
        // Takes the path from the gallery's own first request, so the gallery must have asked
        // before this is called. The access token is added again because the list is asked for on
        // behalf of the user.
        const QString path = services.requests(u"/photos/for_entity/"_s).value(0).path;
        return services.send(u"GET"_s, path + u"?access_token="_s + *user()->accessToken()).json.toObject();
    }
    /// Reloads the gallery while the services answer with that list, and gives what it shows then.
    GalleryItems reloadWith(KVQGalleryContainerController &gallery, const Value::Object &list) {
        services.answer({.path = u"/photos/for_entity/"_s}, jsonString(Value(list)).value_or(QString()).toUtf8());
        // Counted right before the reload, so that earlier requests for the same path are not
        // taken for the new one.
        const qsizetype asked = services.requests(u"/photos/for_entity/"_s).size();
        gallery.dataSource()->loadData();
        // Both conditions are needed: the new request alone could be seen before its reply has
        // been read, and the flag alone does not show that a new request was made.
        EXPECT_TRUE(waitUntil([&] {
            return services.requests(u"/photos/for_entity/"_s).size() > asked &&
                   !gallery.dataSource()->isFetchingUserPhotos();
        }));
        return gallery.dataSource()->loadedUserPhotos();
    }
};

TEST_F(Gallery, ASessionsCommunityPhotosFillItsGridWithViewsOnlyForThoseInSight) {
    const QString leftOver = Home::temporaryFolder() + u"/gallery_tmp/thumb-photo-1"_s;
    // The folder is made before the gallery opens, since it is the opening that clears it.
    ASSERT_TRUE(QDir().mkpath(leftOver));
    const auto gallery = openGallery();
    // Opening clears what an older gallery left in the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(Home::temporaryFolder() + u"/gallery_tmp"_s));
    ASSERT_TRUE(sees(u"Community Photos"_s));
    ASSERT_TRUE(waitUntil([&] { return gallery->dataSource()->loadedUserPhotos().size() == 40; }));
    EXPECT_TRUE(waitUntil([&] { return grid() && !grid()->visibleThumbViews().isEmpty(); }));
    // Waits for the pictures themselves, not just for their views, so that the screenshot shows no
    // blank places.
    EXPECT_TRUE(waitUntil(
        [&] { return std::ranges::all_of(grid()->visibleThumbViews(), &KVQGalleryThumbView::hasThumbnail); }));
    saveScreenshot(u"gallery-grid"_s);
    // Kept for the comparison after scrolling. Fewer than 40 shows that photos out of sight have
    // no view.
    const int placed = int(grid()->visibleThumbViews().size());
    EXPECT_LT(placed, 40);
    // Newest first, with a route that opens each in the pager.
    const GalleryItems photos = gallery->dataSource()->loadedUserPhotos();
    EXPECT_GE(photos.first().createdAt, photos.last().createdAt);
    EXPECT_EQ(photos.first().navigationUrl, kKeynoteGallery + u"&galleryMode=detail&photoOid="_s + photos.first().oid);

    // The grid's own geometry on a phone of four columns: the header of the community photos, then rows of
    // thumbnails of 72 points, 5 apart.
    ASSERT_EQ(grid()->numberOfItemsPerRow(), 4);
    // A column or row takes 72 + 5 = 77 points, and the header above takes 30. Item 3 is thus at 3
    // * 77 = 231 in the first row, and item 5 is in the second column of the second row, at 77
    // across and 30 + 77 = 107 down.
    EXPECT_EQ(grid()->rectForItemAtIndexPath({1, 0}), QRect(0, 30, 72, 72));
    EXPECT_EQ(grid()->rectForItemAtIndexPath({1, 3}), QRect(231, 30, 72, 72));
    EXPECT_EQ(grid()->rectForItemAtIndexPath({1, 5}), QRect(77, 30 + 77, 72, 72));

    // Scrolling to the end must not pile up views. At most one row more than at the start may be
    // in place, so those scrolled out of sight have been given up.
    grid()->setContentOffset({0, grid()->maximumOffset().y()});
    settle();
    EXPECT_LE(grid()->visibleThumbViews().size(), placed + grid()->numberOfItemsPerRow());
}

TEST_F(Gallery, AThumbnailOpensItsPhotoInThePagerAndBackReturnsToTheGrid) {
    // Recording starts before the gallery opens, so the count of views below covers the whole
    // visit.
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    const auto gallery = openGallery();
    ASSERT_TRUE(waitUntil([&] { return gallery->dataSource()->loadedUserPhotos().size() == 40; }));
    // More than three are needed because the search below skips the first two.
    ASSERT_TRUE(waitUntil([&] { return grid()->visibleThumbViews().size() > 3; }));
    // One with a caption, past the first row's start.
    KVQGalleryThumbView *thumb = nullptr;
    for (KVQGalleryThumbView *candidate : grid()->visibleThumbViews().mid(2)) {
        // The test on thumb keeps the first match, as the loop runs on to the end.
        if (!thumb && !candidate->galleryItem()->caption.trimmed().isEmpty())
            thumb = candidate;
    }
    ASSERT_TRUE(thumb);
    const QString oid = thumb->galleryItem()->oid;
    tap(thumb);
    ASSERT_TRUE(waitUntil([&] { return pager() && pager()->isVisible(); }));
    // Two things are waited for: that the pager stands at the photo's index, and that the page
    // there has been made. The index is looked up anew each time, and a photo not found gives -1.
    ASSERT_TRUE(waitUntil([&] {
        const int index = gallery->dataSource()->photoIndexForPhotoOid(oid).value_or(-1);
        return pager()->centerPageIndex() == index && pager()->pageAtIndex(index);
    }));
    KVQGalleryPhotoView *page = pager()->pageAtIndex(pager()->centerPageIndex());
    EXPECT_EQ(page->caption(), thumb->galleryItem()->caption);
    // The thumbnail's item is not marked as fetched, while the page's own is once the full-size
    // photo has come.
    EXPECT_FALSE(thumb->galleryItem()->fetched);
    EXPECT_TRUE(waitUntil([&] { return page->hasFullSizePhoto(); }));
    EXPECT_TRUE(page->galleryItem()->fetched);
    settle();
    saveScreenshot(u"gallery-photo"_s);
    // A tap on the photo leaves its caption as it is.
    ASSERT_FALSE(page->isCaptionHidden());
    tap(u"gallery_zoom_photo"_s);
    // A single tap is known once no second one has followed.
    EXPECT_FALSE(waitUntil([&] { return page->isCaptionHidden(); }, std::chrono::milliseconds(1500)));
    const QList<Value::Object> views = telemetry.metricsNamed(u"event_photo_viewed"_s);
    // One visit to one photo counts as one view, and the tap on the photo adds none.
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views[0]["asset_oid"].toText(), oid);
    EXPECT_EQ(views[0]["entity_oid"].toText(), sample::kKeynote);

    tap(u"Back"_s);
    EXPECT_TRUE(waitUntil([&] { return grid() && grid()->isVisible(); }));
    EXPECT_TRUE(sees(u"Community Photos"_s));
}

TEST_F(Gallery, ADetailRouteWaitsForItsPhotoAndBackThenLeaves) {
    const auto gallery = openGallery(kKeynoteGallery + u"&galleryMode=detail&photoOid=photo-7"_s);
    ASSERT_TRUE(waitUntil([&] { return pager() && pager()->numberOfPages() == 40; }));
    // The lookup gives an optional, so an unknown photo has no index and can match no page.
    ASSERT_TRUE(waitUntil(
        [&] { return pager()->centerPageIndex() == gallery->dataSource()->photoIndexForPhotoOid(u"photo-7"_s); }));
    // The target is dropped once it has been reached, so a later reload has no photo left to jump
    // to.
    EXPECT_TRUE(gallery->photoOidToNavigateTo().isEmpty());
}

TEST_F(Gallery, AFailedReplyKeepsThePhotosShownAndSaysSoOnce) {
    const auto gallery = openGallery();
    ASSERT_TRUE(waitUntil([&] { return gallery->dataSource()->loadedUserPhotos().size() == 40; }));
    // The fault is planted after the first list has arrived, so there are photos on screen that a
    // failed reply could take away.
    services.fail({.path = "/photos/for_entity/", .times = LocalServices::kAlways}, 401);
    gallery->dataSource()->loadData();
    EXPECT_EQ(promptTexts(),
              (QStringList{"Connection Failure", "Some photos could not be loaded at this time", "Continue"}));
    answer(u"Continue"_s);
    EXPECT_EQ(gallery->dataSource()->loadedUserPhotos().size(), 40);
    EXPECT_FALSE(gallery->dataSource()->isFetchingUserPhotos());
    gallery->dataSource()->loadData();
    // The three requests are the one at opening and the two refused ones. Waiting for the third
    // makes sure that the second failure has really been provoked.
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"/photos/for_entity/"_s).size() == 3; }));
    // Gives a second prompt the chance to appear before its absence is checked.
    drainMainQueue();
    EXPECT_FALSE(isPromptShown()) << "once an event's session";
}

// A list of photos that holds a null or a photo without an oid shows each photo it truly holds, and one that it holds
// twice, twice.
TEST_F(Gallery, AnOddListOfPhotosShowsEachPhotoItHoldsAsOftenAsItHoldsIt) {
    const auto gallery = openGallery();
    ASSERT_TRUE(waitUntil([&] { return gallery->dataSource()->loadedUserPhotos().size() == 40; }));
    Value::Object list = photoList();
    Value::Array photos = list.value(u"photos"_s).toArray();
    ASSERT_EQ(photos.size(), 40);
    Value::Object nameless = photos.value(1).toObject();
    nameless.insert(u"oid"_s, u""_s);
    // Adds a null, a bare text, a second copy of the first photo and a photo with an empty oid. Of
    // these four just the copy can be shown, so 40 becomes 41 while the distinct oids stay at 40.
    photos.append({Value(), u"photo"_s, photos.value(0), nameless});
    list.insert(u"photos"_s, photos);
    const GalleryItems shown = reloadWith(*gallery, list);
    QSet<QString> oids;
    for (const KVQGalleryItem &photo : shown)
        oids.insert(photo.oid);
    EXPECT_EQ(shown.size(), 41);
    EXPECT_EQ(oids.size(), 40);
    // An empty oid among those shown would mean that the nameless photo had been let in.
    EXPECT_FALSE(oids.contains(QString()));
    EXPECT_EQ(std::ranges::count(shown, photos.value(0)[u"oid"_s].toText(), &KVQGalleryItem::oid), 2);
}

// A photo that the list holds without its oid is no removed one: the photo shown before stays, as it was; and a list
// of which nothing can be read leaves every photo shown.
TEST_F(Gallery, PhotosListedSoThatTheyCannotBeReadAreNoRemovedOnes) {
    const auto gallery = openGallery();
    ASSERT_TRUE(waitUntil([&] { return gallery->dataSource()->loadedUserPhotos().size() == 40; }));
    const GalleryItems before = gallery->dataSource()->loadedUserPhotos();
    Value::Object list = photoList();
    Value::Array photos = list.value(u"photos"_s).toArray();
    // Searches by oid, so the test does not depend on the services listing the photos in the order
    // in which the gallery shows them.
    const auto newest =
        std::ranges::find(photos, Value(before.first().oid), [](const Value &photo) { return photo[u"oid"_s]; });
    ASSERT_NE(newest, photos.end());
    Value::Object nameless = newest->toObject();
    nameless.remove(u"oid"_s);
    // The changed caption tells the two apart: had the nameless entry been taken up in place of
    // the old photo, it would show.
    nameless.insert(u"caption"_s, u"Changed"_s);
    *newest = nameless;
    list.insert(u"photos"_s, photos);
    const GalleryItems shown = reloadWith(*gallery, list);
    // An assertion, because first() must not be called on an empty list.
    ASSERT_EQ(shown.size(), 40);
    EXPECT_EQ(shown.first().oid, before.first().oid);
    EXPECT_EQ(shown.first().caption, before.first().caption);

    // Neither the null nor the nameless photo can be read. The reply is still a valid list, and
    // must not be taken as word that all 40 photos are gone.
    list.insert(u"photos"_s, Value::Array{Value(), nameless});
    EXPECT_EQ(reloadWith(*gallery, list).size(), 40);
}

TEST_F(Gallery, ARecordThatIsNoSessionShowsOnlyItsOwnPictures) {
    const auto gallery = openGallery(u"kv://gallery?tableName=pages&oid="_s + sample::kWelcomePage);
    // Waits for the record's own pictures, so that the gallery has done its loading before the
    // missing request is checked.
    ASSERT_TRUE(waitUntil([&] { return !gallery->dataSource()->loadedEntityAssets().isEmpty(); }));
    EXPECT_FALSE(gallery->dataSource()->isFetchingUserPhotos());
    EXPECT_TRUE(services.requests(u"/photos/for_entity/"_s).isEmpty());
}

TEST(GalleryOrder, NewestFirstWithUndatedPhotosLastInTheirOrder) {
    const auto item = [](const QString &oid, std::optional<QDateTime> createdAt) {
        KVQGalleryItem photo;
        photo.oid = oid;
        photo.createdAt = std::move(createdAt);
        return photo;
    };
    const QDateTime morning(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    // The times are 9:00 for a, 10:00 for c and 9:01 for both b and d. The tie between b and d and
    // the two undated photos show that equal ones keep the order in which they came.
    GalleryItems items{
        item(u"a"_s, morning),
        item(u"undated-1"_s, std::nullopt),
        item(u"c"_s, morning.addSecs(3600)),
        item(u"undated-2"_s, std::nullopt),
        item(u"b"_s, morning.addSecs(60)),
        item(u"d"_s, morning.addSecs(60)),
    };
    KVQGalleryDataSource::sortByDate(items);
    QStringList order;
    for (const KVQGalleryItem &photo : items)
        order.append(photo.oid);
    EXPECT_EQ(order, (QStringList{"c", "b", "d", "a", "undated-1", "undated-2"}));
}

// The caption's delegate may hold back its opening or closing, and hears of each that happens.
TEST(PhotoCaption, ItsDelegateMayHoldTheWholeCaptionBackAndHearsWhenItOpensAndCloses) {
    // Answers the questions with values that the test can change, and writes down what happened as
    // letters: P for an opening, D for a closing.
    struct Delegate : KVQPhotoCaptionControllerDelegate {
        std::optional<bool> photoCaptionControllerShouldPresentFullCaption(KVQPhotoCaptionController &) override {
            return mayPresent;
        }
        void photoCaptionControllerDidPresentFullCaption(KVQPhotoCaptionController &) override { events += u'P'; }
        std::optional<bool> photoCaptionControllerShouldDismissFullCaption(KVQPhotoCaptionController &) override {
            return mayDismiss;
        }
        void photoCaptionControllerDidDismissFullCaption(KVQPhotoCaptionController &) override { events += u'D'; }
        // Three answers are possible: false holds back, true lets go, and no value leaves the
        // choice to the controller, which then goes ahead.
        std::optional<bool> mayPresent, mayDismiss;
        QString events;
    } delegate;
    View page;
    page.resize(320, 500);
    KVQPhotoCaptionController controller(&page);
    // The controller keeps just the address. The delegate is declared before it and so outlives
    // it.
    controller.delegate = &delegate;
    controller.captionView()->setMinimumNumberOfLines(2);
    // The text is long enough to run past two lines at this width, so that there is a whole
    // caption to open.
    controller.captionView()->setText(
        u"Whiteboard after the breakout. We filled every inch of it and then some; the afternoon session picked up "
        "exactly where this left off, and half the room stayed on through the break."_s);
    controller.updateViewLayout();

    delegate.mayPresent = false;
    controller.presentFullCaption(false);
    EXPECT_FALSE(controller.isPresented());
    delegate.mayPresent.reset();
    controller.presentFullCaption(false);
    // Lets queued work finish so that the opening is complete before it is checked.
    drainMainQueue();
    EXPECT_TRUE(controller.isPresented());
    delegate.mayDismiss = false;
    controller.dismissFullCaption(false);
    EXPECT_TRUE(controller.isPresented());
    delegate.mayDismiss = true;
    controller.dismissFullCaption(false);
    drainMainQueue();
    EXPECT_FALSE(controller.isPresented());
    // Four calls leave just two letters: the two that were held back are not reported.
    EXPECT_EQ(delegate.events, u"PD"_s);
}

TEST(PhotoCaption, ALongCaptionShowsTwoLinesWithShowMoreAndRevealsOverTheWholePhoto) {
    View page;
    page.resize(320, 500);
    KVQPhotoCaptionView caption(&page);
    caption.resize(320, 40);
    caption.setMinimumNumberOfLines(2);
    caption.setText(u"Whiteboard after the breakout. We filled every inch of it and then some; the afternoon "
                    "session picked up exactly where this left off, and half the room stayed on through the break."_s);
    EXPECT_GT(caption.numberOfDisplayableLines(), 2);
    // The height for two lines becomes the least height, which is what the caption returns to when
    // it is closed again.
    caption.setMinimumHeight(caption.minimumHeightForLines(2));
    caption.resize(320, caption.minimumHeight());
    caption.captionContentView()->resize(310, 100);
    EXPECT_TRUE(caption.captionContentView()->lastDrawnLine().endsWith(u" Show More"_s));

    caption.setRevealed(true, false);
    drainMainQueue();
    // Revealed, the caption is as high as the page, 500, and its limit of lines is lifted: 0
    // stands for no limit.
    EXPECT_EQ(caption.height(), 500);
    EXPECT_EQ(caption.captionContentView()->numberOfLines(), 0);
    caption.setRevealed(false, false);
    drainMainQueue();
    EXPECT_EQ(caption.height(), caption.minimumHeight());

    KVQPhotoCaptionView shortCaption(&page);
    shortCaption.resize(320, 40);
    shortCaption.setMinimumNumberOfLines(2);
    shortCaption.setText(u"Front row."_s);
    EXPECT_EQ(shortCaption.numberOfDisplayableLines(), 1);
    shortCaption.setText({});
    // Without text the content takes no height at all, not even that of one empty line.
    EXPECT_EQ(shortCaption.captionContentView()->heightForWidth(310), 0);
}

// The second line of a collapsed caption is cut before its marker at a whole character, never inside one.
TEST(PhotoCaption, ACutLineEndsAfterAWholeCharacter) {
    // Taken from the app's own strings, so the length cut off below matches the marker as it is
    // drawn.
    const QString more = QuillhavenStrings::PhotoCaptionShowMore();
    // Each of these reads as one character but takes several UTF-16 units: 2 for the face, 4 for
    // the flag, 8 for the family with its joiners, and 2 for the letter with its accent. A cut
    // counted in units could fall inside any of them.
    const QString characters[] = {u"\U0001F600"_s, u"\U0001F1E9\U0001F1F0"_s,
                                  u"\U0001F469\u200D\U0001F469\u200D\U0001F467"_s, u"e\u0301"_s};
    for (const QString &character : characters) {
        KVQGalleryCaptionContentView caption;
        caption.setNumberOfLines(2);
        caption.setText(character.repeated(150));
        // Widths from 150 to 330 in steps of 9 give 21 different places for the cut, so that it
        // does not fall between two characters by luck.
        for (int width = 150; width <= 330; width += 9) {
            caption.resize(width, 100);
            const QString line = caption.lastDrawnLine();
            ASSERT_TRUE(line.endsWith(u"…"_s + more)) << width;
            // Removes the marker and the one unit of the ellipsis, which the assertion above has
            // shown to be there.
            const QString own = line.chopped(more.size() + 1);
            // The division rounds down, so a broken character makes the two sides differ: 13 units
            // of the family give 13 / 8 = 1 repeat, which is 8 units and not 13.
            EXPECT_EQ(own, character.repeated(own.size() / character.size()))
                << "width " << width << ": " << own.right(4).toUcs4().size() << " code points at the end";
        }
    }
}

} // namespace
} // namespace qh::test
