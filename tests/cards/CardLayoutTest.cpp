/*
 * Checks the geometry of the cards to the point: where pictures, texts, notices and buttons lie,
 * and how tall a card becomes. Each card test fills an item, gives it to a cell and shows the cell
 * through showCard, which makes the card 300 points wide; parts are then measured in the card's
 * own coordinates. Sizes are valid only after settle() has let the layouts run. Colours are read
 * from grabbed images, whose pixels must be scaled by the device pixel ratio.
 */
#include "cards/cells/KVQCardLocationViewCell.h"
#include "cards/cells/KVQCardPersonViewCell.h"
#include "cards/cells/KVQPageCardCell.h"
#include "cards/controls/KVQCardAccessoryView.h"
#include "cards/controls/KVQCardViewButton.h"
#include "cards/items/KVQCardItem.h"
#include "cards/items/KVQPersonCardItem.h"
#include "kit/Layout.h"
#include "kit/controls/HtmlLabel.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/content/Asset.h"
#include "model/people/Person.h"
#include "model/places/Location.h"
#include "platform/Port.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"

#include <QtMath>

namespace qh {
namespace {

/// Cards whose inside is 300 points wide.
constexpr int kCardWidth = 300;

/// Every descendant of that class, shown or not.
template <class Widget>
QList<Widget *> partsOf(const QWidget *view) {
    // Asks Qt for plain widgets and picks by dynamic_cast, so it also finds subclasses and works
    // for classes without Q_OBJECT. The list is empty if there are none, in which case value(0)
    // gives null.
    QList<Widget *> found;
    for (QWidget *candidate : view->findChildren<QWidget *>()) {
        if (auto *widget = dynamic_cast<Widget *>(candidate))
            found.append(widget);
    }
    return found;
}

class CardLayout : public test::ScreenTest {
protected:
    /// Shows the cell at the width that gives its card kCardWidth, and as tall as it asks.
    void showCard(KVQCardViewCell *cell) {
        // The cell is shown before it is measured, and resized once its height for that width is
        // known. The insets at both sides are added because they lie outside the card: with 5 on
        // each side, the cell would be 310 wide for a card of 300.
        showView(cell);
        const QMargins insets = KVQCardViewCell::cardContentViewInsets();
        const int width = kCardWidth + insets.left() + insets.right();
        cell->resize(width, fittingHeight(cell, width));
        settle();
    }
    /// Where a part of the card lies within it.
    QRect frameInCard(const KVQCardViewCell *cell, const QWidget *part) const {
        // The part must be a descendant of the card's content view, as mapTo() only maps to a
        // parent.
        return {part->mapTo(cell->cardContentView(), QPoint()), part->size()};
    }

    test::TestEvent event;
};

TEST_F(CardLayout, AnAccessoryLineCentresItsIconOnTheFirstLineAndKeepsItWithoutText) {
    struct Case {
        int iconHeight;
        QString text;
    };
    // An icon lower than the line, one of 24, no text, no icon, and a text that wraps at 120
    // points. The last shows that the icon keeps to the first line instead of the middle of the
    // whole text.
    for (const auto &[iconHeight, text] :
         {Case{12, u"Main Hall"_s}, Case{24, u"Main Hall"_s}, Case{12, QString()}, Case{0, u"Main Hall"_s},
          Case{12, u"Main Hall, up the stairs and along the corridor past the cloakroom to the left"_s}}) {
        const Image icon = iconHeight ? Image::filled(Qt::black, {12, qreal(iconHeight)}) : Image();
        auto *view = new KVQCardAccessoryView(icon);
        view->setText(text);
        showView(view);
        view->resize(120, fittingHeight(view, 120));
        settle();

        const auto labels = partsOf<Label>(view);
        ASSERT_EQ(labels.size(), 1);
        const Label *label = labels[0];
        const auto icons = partsOf<ImageView>(view);
        ASSERT_EQ(icons.size(), 1);
        const int lineHeight = label->lineHeight();
        const std::string name = std::to_string(iconHeight) + " " + text.toStdString();

        EXPECT_TRUE(view->isVisible()) << name;
        EXPECT_EQ(label->isVisible(), !text.isEmpty()) << name;
        // If the line were 18 high, the icon of 12 would be set down by 3 and the view would be 15
        // high. The max keeps an icon taller than the line from giving a negative offset. The
        // label is hidden here, so the checks of its place are skipped.
        if (text.isEmpty()) {
            // As tall as the icon set down by half of what the line has over it.
            EXPECT_EQ(view->height(), iconHeight + std::max(0, (lineHeight - iconHeight) / 2)) << name;
            continue;
        }
        EXPECT_EQ(label->x(), icons[0]->width() + 4) << name;
        // The middle of the icon is the middle of the first line of text.
        const int textTop = label->y() + label->contentsMargins().top();
        // Halved heights may be rounded to whole points, hence the tolerance of 1.
        EXPECT_NEAR(icons[0]->y() + icons[0]->height() / 2.0, textTop + lineHeight / 2.0, 1) << name;
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the height.
        EXPECT_EQ(view->height(), label->geometry().bottom() + 1) << name;
    }
}

TEST_F(CardLayout, CardButtonsArePartedByALightAndADarkLineAndShowTheirStateAfterATurn) {
    auto *row = new KVQCardViewButtonRow({CardButtonType::Notes, CardButtonType::Bookmark});
    // The stretch takes the space under the row, which would otherwise be free to grow with the
    // window.
    showView(qh::column({row, stretch()}).toWidget());
    row->resize(kCardWidth, KVQCardViewButtonRow::kHeight);
    settle();
    KVQCardViewButton *bookmark = row->buttons().value(1);
    ASSERT_TRUE(bookmark);
    const QImage strip = row->grab().toImage();
    const qreal ratio = strip.devicePixelRatio();
    // Takes x in points and turns it into a pixel of the image: at a ratio of 2, point 101 is
    // pixel 202. It samples halfway down the row.
    const auto lightness = [&](int x) {
        return strip.pixelColor(qFloor(x * ratio), qFloor(row->height() / 2.0 * ratio)).lightness();
    };
    const int x = bookmark->x();
    // The point at x + 10 serves as the plain face of the button: the line at x + 1 must be darker
    // than it, and the one at x + 2 lighter.
    EXPECT_LT(lightness(x + 1), lightness(x + 10));
    EXPECT_GT(lightness(x + 2), lightness(x + 10));

    // The active state changes at once, but the selected look follows only when the event loop has
    // had a turn, so both are checked before and after settle().
    bookmark->setActive(true);
    EXPECT_TRUE(bookmark->isActive());
    EXPECT_FALSE(bookmark->isSelected());
    settle();
    EXPECT_TRUE(bookmark->isSelected());
}

TEST_F(CardLayout, APersonsCardStacksItsTextsBesideTheAvatarAboveItsButtons) {
    KVQPersonCardItem item(event.add<Person>({{"oid", "p1"}, {"first_name", "Grace"}, {"last_name", "Hopper"}}));
    item.displayName = u"Grace Hopper"_s;
    // With only a name, the texts stay shorter than the avatar, which the place of the buttons
    // below depends on.
    item.titleAndCompany = item.jobTitle = item.company = std::nullopt;
    item.avatarUrl = u"http://127.0.0.1:1/grace.png"_s;
    auto *cell = new KVQCardPersonViewCell;
    cell->setItem(item);
    showCard(cell);

    const Label *name = dynamic_cast<Label *>(cell->findChild<QWidget *>(u"speaker_card_view_display_name"_s));
    ASSERT_TRUE(name);
    // The avatar takes 10 to 60 both ways. The name starts 3 points after it, at 63, and leaves 10
    // at the right: 300 - 63 - 10 = 227. The buttons start at 60 + 7 = 67 and end at 67 + 47 =
    // 114, and 3 more points make the card 117 high.
    EXPECT_EQ(frameInCard(cell, cell->thumbImageView()), QRect(10, 10, 50, 50));
    EXPECT_FALSE(cell->headerImageView()->isVisible());
    const QRect nameFrame = frameInCard(cell, name);
    EXPECT_EQ(nameFrame.topLeft(), QPoint(63, 10));
    EXPECT_EQ(nameFrame.width(), kCardWidth - 63 - 10);
    // The avatar is the lowest part, so the buttons come 7 points under it, with 3 points of the card around them.
    const QRect buttons = frameInCard(cell, cell->buttonRow());
    EXPECT_EQ(buttons, QRect(3, 67, kCardWidth - 6, 47));
    EXPECT_EQ(cell->cardContentView()->height(), 117);
    EXPECT_EQ(name->font().pointSizeF(), style::boldFont(15).pointSizeF());
    saveScreenshot(u"card_person"_s);
}

TEST_F(CardLayout, APersonWithoutAvatarShowsTheHeaderPictureAcrossTheCardAndTheTextsUnderIt) {
    KVQPersonCardItem item(event.add<Person>({{"oid", "p1"}, {"first_name", "Grace"}}));
    item.displayName = u"Grace"_s;
    item.jobTitle = u"Rear Admiral"_s;
    // The header picture takes over when there is no avatar; the test above has an avatar and
    // expects no header.
    item.avatarUrl = std::nullopt;
    item.headerAsset = std::make_shared<Asset>();
    item.headerAsset->assetUrl = u"http://127.0.0.1:1/banner.png"_s;
    // Brings up the notice that is looked for below.
    item.isConfirmed = false;
    auto *cell = new KVQCardPersonViewCell;
    cell->setItem(item);
    showCard(cell);

    EXPECT_FALSE(cell->thumbImageView()->isVisible());
    EXPECT_EQ(frameInCard(cell, cell->headerImageView()), QRect(10, 10, kCardWidth - 20, 75));
    // A picture twice as wide as high fills 150 points of the row's height, from the left.
    cell->headerImageView()->setImage(Image::filled(Qt::red, {300, 150}));
    const QImage header = cell->headerImageView()->grab().toImage();
    // A picture of 300 by 150 shrinks to 150 by 75, so at half height the point at 140 is still
    // red and the one at 160 is past its edge.
    EXPECT_EQ(header.pixelColor(QPoint(140, 37) * header.devicePixelRatio()), QColor(Qt::red));
    EXPECT_NE(header.pixelColor(QPoint(160, 37) * header.devicePixelRatio()), QColor(Qt::red));
    const Label *name = dynamic_cast<Label *>(cell->findChild<QWidget *>(u"speaker_card_view_display_name"_s));
    // The picture ends at 10 + 75 = 85, and the texts follow 3 points later.
    EXPECT_EQ(frameInCard(cell, name).topLeft(), QPoint(10, 88));
    // The notice spans the card under the texts, 10 points in from each side.
    const auto notices = partsOf<Label>(cell);
    // Found by its wording among the visible labels, so hidden labels and the person's other texts
    // do not count.
    const auto notice = std::ranges::find_if(
        notices, [](const Label *label) { return label->isVisible() && label->text().contains(u"not yet active"_s); });
    ASSERT_NE(notice, notices.end());
    const QRect noticeFrame = frameInCard(cell, *notice);
    EXPECT_EQ(noticeFrame.left(), 10);
    EXPECT_EQ(noticeFrame.width(), kCardWidth - 20);
    const QRect buttons = frameInCard(cell, cell->buttonRow());
    EXPECT_EQ(buttons.top(), noticeFrame.bottom() + 1 + 7);
    saveScreenshot(u"card_person_header"_s);
}

// The row is as tall as the page's estimate: 265 points for the picture, the text, and 30 points, which are left under
// the picture when there is no text.
TEST_F(CardLayout, APagesCardIsAsTallAsItsPictureItsTextAndThirtyPoints) {
    const QString text = u"<p>Doors open at nine. <a href=\"kv://venue\">The venue</a></p>"_s;
    struct Case {
        bool hasPicture;
        MaybeText html;
    };
    // Picture alone, both, and text alone. With the picture alone the card is 265 + 0 + 30 = 295
    // points high.
    for (const auto &[hasPicture, html] : {Case{true, std::nullopt}, Case{true, text}, Case{false, text}}) {
        KVQPageCardItem item(html);
        if (hasPicture) {
            item.headerAsset = std::make_shared<Asset>();
            item.headerAsset->assetUrl = u"http://127.0.0.1:1/poster.png"_s;
        }
        auto *cell = new KVQPageCardCell;
        cell->setItem(item);
        showCard(cell);
        const std::string name = std::to_string(hasPicture) + " " + html.value_or(QString()).toStdString();

        const ImageView *picture = partsOf<ImageView>(cell).value(0);
        const HtmlLabel *textView = partsOf<HtmlLabel>(cell).value(0);
        ASSERT_TRUE(picture && textView) << name;
        EXPECT_EQ(picture->isVisible(), hasPicture) << name;
        EXPECT_EQ(textView->isVisible(), html.has_value()) << name;
        if (hasPicture)
            EXPECT_EQ(frameInCard(cell, picture), QRect((kCardWidth - 250) / 2, 15, 250, 250)) << name;
        const int textHeight = html ? textView->height() : 0;
        EXPECT_EQ(cell->cardContentView()->height(), (hasPicture ? 265 : 0) + textHeight + 30) << name;
        if (html) {
            const QRect frame = frameInCard(cell, textView);
            EXPECT_EQ(frame.left(), 12) << name;
            EXPECT_EQ(frame.width(), kCardWidth - 24) << name;
            // Of the 30 points, 15 stay under the text; the other 15 are above it.
            EXPECT_EQ(frame.bottom() + 1, cell->cardContentView()->height() - 15) << name;
        }
        if (hasPicture)
            saveScreenshot(html ? u"card_page"_s : u"card_page_picture"_s);
    }
}

/// A blank map, as a map of a place is drawn elsewhere.
struct BlankMaps : CardMapProvider {
    // The map's place and scale are ignored, since only the room the card gives it is measured.
    QWidget *makeMapView(double, double, double) override { return new QWidget; }
};

TEST_F(CardLayout, APlacesCardIsAMapUnderItsTitleAboveTheButtons) {
    // Installed before the cell gets its item, so that the card is given the blank map and not a
    // real one.
    installPort<CardMapProvider, BlankMaps>();
    auto *cell = new KVQCardLocationViewCell;
    KVQLocationCardItem item(event.add<Location>({{"oid", "hall"}, {"latitude", 51.5}, {"longitude", -0.12}}));
    item.title = std::nullopt;
    cell->setItem(item);
    showCard(cell);
    EXPECT_EQ(cell->cardContentView()->height(), 197);

    // The same cell is filled again, so this also shows that a cell in use makes room for a title
    // it did not have. A title 18 points high would make the card 197 + 18 + 3 = 218.
    item.title = u"Main Hall"_s;
    cell->setItem(item);
    showCard(cell);
    const Label *title = partsOf<Label>(cell).value(0);
    ASSERT_TRUE(title);
    EXPECT_EQ(frameInCard(cell, title).topLeft(), QPoint(10, 10));
    EXPECT_EQ(cell->cardContentView()->height(), 197 + title->height() + 3);
    EXPECT_EQ(title->font().pointSizeF(), style::boldFont(15).pointSizeF());
}

} // namespace
} // namespace qh
