/*
 * Checks the controls' measuring, drawing and input. Tests of images, labels and fitting heights
 * work without a window, while those on the fixture put controls in a column on a screen and tap,
 * type and press keys there. Handlers write what they hear into a list or a counter; comparing the
 * whole list also catches a report too many. Where the look itself matters, the controls are drawn
 * into pictures and their pixels compared.
 */
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/HtmlLabel.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/PageControl.h"
#include "kit/controls/ProgressBar.h"
#include "kit/controls/SearchBar.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/controls/Switch.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "kit/gestures/Gesture.h"
#include "platform/Home.h"
#include "support/kit/Legibility.h"
#include "support/kit/ScreenTest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFocusEvent>

namespace qh {
namespace {

// Tests count on its length: it has to take more than four lines at a width of 200 and to outrun a
// text field.
const QString kLongText = u"Join us for a morning of short talks, followed by coffee in the atrium and a tour of the "
                          "exhibition hall with our partners."_s;

class ControlsTest : public test::ScreenTest {
protected:
    void showColumn(std::initializer_list<StackItem> items) {
        auto *page = new View(style::kBackground);
        const Stack stack = column(items).spacing(12).margins(16);
        // The stretch at the end takes the spare height, so the controls above keep the heights
        // that they ask for.
        stack.add(stretch());
        stack.into(page);
        showView(page);
    }
};

// One pixel is enough, but it has to match exactly: a blended edge does not count.
bool hasColor(const QImage &picture, QColor color) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

QImage redSquare() {
    return Image::filled(Qt::red, {40, 40}).toImage();
}

TEST(ImageTest, GlyphsAreFoundByNameAndTintedAtAnyScale) {
    const Image stop = Image::glyph(u"stop"_s, 20).tinted(Qt::blue);
    // A glyph of size 20 at scale 3 gives 60 by 60 pixels. Its middle takes the tint and its
    // corner stays transparent, so the shape is coloured and not its box.
    const QImage large = stop.toImage(3);
    EXPECT_EQ(large.size(), QSize(60, 60));
    EXPECT_EQ(large.pixelColor(30, 30), QColor(Qt::blue));
    EXPECT_EQ(large.pixelColor(2, 2).alpha(), 0);

    EXPECT_EQ(Image(redSquare()).tinted(Qt::green).toImage().pixelColor(5, 5), QColor(Qt::green));
    // An unknown name and data that are no picture both give an image that tests as false.
    EXPECT_FALSE(Image::glyph(u"no-such-icon"_s));
    EXPECT_FALSE(Image::fromData("not a picture"));
}

TEST(LabelTest, WrapsUpToItsLineLimit) {
    Label label(kLongText, style::font(), style::kText, 0);
    const int line = label.lineHeight();
    EXPECT_EQ(label.heightForWidth(5000), line);
    EXPECT_GT(label.heightForWidth(200), 4 * line);

    label.setNumberOfLines(2);
    label.resize(200, 100);
    EXPECT_EQ(label.heightForWidth(200), 2 * line);
    EXPECT_TRUE(label.isTruncated());

    // Two lines, split at the line break, exactly fill the limit of two, so nothing counts as cut
    // off.
    label.setText(u"<b>one</b>\ntwo"_s);
    EXPECT_EQ(label.heightForWidth(200), 2 * line);
    EXPECT_FALSE(label.isTruncated());
    label.setText({});
    EXPECT_EQ(label.heightForWidth(200), 0);

    // Narrower than its place, it breaks at its own maximum, so that no line is cut off there.
    Label capped(kLongText, style::font(), style::kText, 0);
    capped.setMaximumWidth(200);
    EXPECT_EQ(capped.heightForWidth(5000), capped.heightForWidth(200));
}

TEST(LabelTest, LaysOutABoundedPartOfATextOfAnyLength) {
    // Unbounded, a word this long takes some 1,800 lines at this width, and its breaking the square of its length.
    const QString word(60'000, u'w');
    Label label(word, style::font(), style::kText, 0);
    EXPECT_LT(label.lineCount(340), 300);
    label.resize(340, label.heightForWidth(340));
    EXPECT_TRUE(label.isTruncated());

    const QString laidOut = Label::textToLayOut(word, false);
    // Room for the text limit, up to a quarter more for the break characters put into long words,
    // and one for the ellipsis. Were the limit 1,000, that would allow 1,251.
    EXPECT_LE(laidOut.size(), Label::kLongestLaidOutText * 5 / 4 + 1);
    EXPECT_TRUE(laidOut.endsWith(u'…'));
    qsizetype run = 0, longestRun = 0;
    for (const QChar character : laidOut) {
        // Counts the characters since the last zero-width space. Runs of 2 and then 3 between such
        // breaks give a longest run of 3.
        run = character == QChar(0x200b) ? 0 : run + 1;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_LE(longestRun, Label::kLongestUnbrokenRun);

    // Formats keep to their characters, and short texts and their words are laid out as they are.
    const QString link = u"See "_s + QString(400, u'x') + u" now"_s;
    // Covers "now" at the end: the text has 408 characters, so the format starts at 405. Breaks
    // put into the 400 letters before it push the word along, and the format has to be moved with
    // it.
    QList<QTextLayout::FormatRange> formats{{.start = int(link.size()) - 3, .length = 3, .format = {}}};
    const QString placed = Label::textToLayOut(link, false, &formats);
    EXPECT_EQ(placed.mid(formats[0].start, formats[0].length), "now");
    // Without the breaks the text is the one given; remove() changes its string in place, hence
    // the copy.
    EXPECT_EQ(QString(placed).remove(QChar(0x200b)), link);
    EXPECT_EQ(Label::textToLayOut(kLongText, false), kLongText);
    // A long run of emoji breaks only between whole ones.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    const QStringList runs = Label::textToLayOut(family.repeated(60), false).split(QChar(0x200b));
    EXPECT_GT(runs.size(), 1);
    // One family is 8 UTF-16 units: three emoji of two and two joiners. A piece of 20 units would
    // give 20 / 8 = 2 families, 16 units, and fail to match, so this holds just for whole ones.
    for (const QString &stretch : runs)
        EXPECT_EQ(stretch, family.repeated(stretch.size() / family.size()));
}

TEST(LabelTest, ALongTextIsMeasuredAsFarAsALineCanReach) {
    const auto widthOf = [](const QString &text) {
        return Label(text, style::font(), style::kText, 0).sizeHint().width();
    };
    const QString shortLines = u"Hall B\n"_s.repeated(400);
    const QString paragraph = u"Keynote "_s.repeated(300);
    // Short lines only: as wide as the widest.
    EXPECT_EQ(widthOf(shortLines), widthOf(u"Hall B"_s));
    // A paragraph wider than any window, first or after a long run of short lines, makes the text as wide.
    EXPECT_GT(widthOf(paragraph), 8'000);
    // The wide paragraph comes after 400 short lines, so measuring the start of the text alone
    // would miss it.
    EXPECT_GT(widthOf(shortLines + paragraph), 8'000);
    // And it still breaks to the width that it is given, line for line as a text measured whole.
    Label label(paragraph, style::font(), style::kText, 0);
    (void)label.sizeHint();
    // This one is not asked for its size hint first. Equal heights show that the shortcut taken
    // for the hint does not carry over into the wrapping.
    Label whole(paragraph, style::font(), style::kText, 0);
    EXPECT_EQ(label.heightForWidth(340), whole.heightForWidth(340));
    EXPECT_GT(label.lineCount(340), 20);
}

TEST(LabelTest, DrawsWhatIsPaintedOfItLikeTheWhole) {
    Label label(u"Keynote "_s.repeated(600), style::font(), style::kText, 0);
    label.resize(340, label.heightForWidth(340));
    ASSERT_GT(label.height(), 1'000);
    QImage whole(label.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    label.render(&whole);
    // A band in the middle, as a scrolled view paints it.
    const QRect band(0, label.height() / 2, label.width(), 90);
    // As large as the whole picture, so the band lies at the same place in both and can be cut out
    // with one rectangle.
    QImage part(label.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::white);
    label.render(&part, band.topLeft(), QRegion(band));
    QImage blank(band.size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    // Guards the comparison after it: two bands with nothing painted in them would be equal as
    // well.
    EXPECT_NE(part.copy(band), blank);
    EXPECT_EQ(part.copy(band), whole.copy(band));
}

TEST(LayoutTest, FittingHeightFollowsNestedChangesAtOnce) {
    View card;
    auto *label = new Label(u"Short"_s, style::font(), style::kText, 0);
    // Margins of 10 on each side leave the label 200 of the 220, and add 20 to its height.
    fill(&card, column({row({label}).toWidget()}).toWidget(), {10, 10, 10, 10});
    EXPECT_EQ(fittingHeight(&card, 220), label->lineHeight() + 20);
    label->setText(kLongText);
    // Nothing runs between setting the text and asking, so the change has to pass up through the
    // nested row and column right away.
    EXPECT_EQ(fittingHeight(&card, 220), label->heightForWidth(200) + 20);
}

TEST_F(ControlsTest, EachWorksByPointerAndKeyboardAndKeepsQuietAboutItsOwnersChanges) {
    QStringList heard;
    auto *button = Button::filled(u"Q&A"_s);
    auto *segments = new SegmentedControl({u"All"_s, u"Mine"_s, u"Saved"_s});
    auto *toggle = new Switch(u"Reminders"_s);
    auto *pages = new PageControl;
    auto *link = new Label(u"Terms"_s);
    button->tapped.connect(button, [&] { heard << u"button"_s; });
    segments->changed.connect(button, [&](int index) { heard << u"segment %1"_s.arg(index); });
    toggle->changed.connect(button, [&](bool on) { heard << (on ? u"on"_s : u"off"_s); });
    pages->changed.connect(button, [&](int page) { heard << u"page %1"_s.arg(page); });
    onTap(link, [&] { heard << u"terms"_s; });
    showColumn({button, segments, toggle, pages, link});
    // The handlers are already connected, yet these changes made by the owner must not be heard:
    // the list starts with the button.
    segments->setSelectedIndex(2);
    toggle->setOn(true);
    pages->setNumberOfPages(3);

    // All is tapped twice, but the second tap changes nothing and is not reported. The switch was
    // set on, so its tap turns it off, and the page control goes from page 0 to page 1.
    for (const char *name : {"Q&A", "All", "All", "Reminders", "Page 1 of 3", "Terms"})
        tap(QString::fromUtf8(name));
    EXPECT_EQ(heard.join(u", "), "button, segment 0, off, page 1, terms");

    heard.clear();
    button->setFocus();
    // One key for each control in column order, with Tab leading on to the next. The arrows move
    // on from where the taps left off: segment 0 to 1, page 1 to 2.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Right, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space}) {
        press(key);
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(heard.join(u", "), "button, segment 1, on, page 2, terms");
}

TEST_F(ControlsTest, AFieldFilledForEditingShowsItsStartAndTypingKeepsTheCaretAfterTheText) {
    auto *field = new TextField(u"Title"_s);
    showColumn({field});
    field->setText(kLongText);
    // With the caret at the end, a text longer than the field would show its tail instead of its
    // beginning.
    EXPECT_EQ(field->cursorPosition(), 0);
    // Focused by the app rather than by a tap, it takes typing after the text, as before.
    field->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(field->cursorPosition(), kLongText.size());

    field->setText({});
    type(u"Title"_s, u"Lunch"_s);
    EXPECT_EQ(field->cursorPosition(), 5);
}

// A field that the user leaves is read from its start again. Coming back, the caret goes where the way back puts it:
// after the text when the app gives the focus, where a tap lands, and over the whole text by the keyboard; a window in
// front for a while moves it nowhere.
TEST_F(ControlsTest, AFieldLeftForAnotherShowsItsStartAndTakesTheCaretBackAsItIsEntered) {
    auto *field = new TextField(u"Title"_s);
    auto *other = new TextField(u"Location"_s);
    showColumn({field, other});
    type(u"Title"_s, kLongText);
    ASSERT_EQ(field->cursorPosition(), kLongText.size());
    // Brings the field back to the same state before each way of returning: left, with its start
    // in view.
    const auto leave = [&] {
        tap(other);
        EXPECT_EQ(field->cursorPosition(), 0);
    };

    leave();
    field->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(field->cursorPosition(), kLongText.size());

    leave();
    // Worked out before the tap, while the field shows its start, as that is what the tap meets.
    // It has to be above 0 to be told from a caret that simply stayed put.
    const int underTap = field->cursorPositionAt(field->rect().center());
    ASSERT_GT(underTap, 0);
    tap(field);
    EXPECT_EQ(field->cursorPosition(), underTap);

    leave();
    press(Qt::Key_Backtab);
    EXPECT_EQ(field->selectedText(), kLongText);

    // Drops the selection and puts the caret after the text, so that a move by the next event
    // would show.
    field->end(false);
    // Sent straight to the field with the reason that Qt gives when another window becomes active,
    // which has to be treated differently from a move to another field.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(field, &away);
    EXPECT_EQ(field->cursorPosition(), kLongText.size());
}

TEST_F(ControlsTest, SearchBarReportsTheCourseOfASearch) {
    QStringList heard;
    auto *bar = new SearchBar(u"Find"_s);
    bar->setShowsCancelButton(SearchBar::CancelButton::WhileSearching);
    showColumn({bar});
    // Ends whatever editing showing the bar may have started, before the handlers are connected,
    // so that "began" comes from the typing.
    bar->endEditing();
    bar->beganEditing.connect(bar, [&] { heard << u"began"_s; });
    bar->textChanged.connect(bar, [&](const QString &text) { heard << u"[%1]"_s.arg(text); });
    bar->searched.connect(bar, [&](const QString &text) { heard << u"search %1"_s.arg(text); });
    bar->cancelled.connect(bar, [&] { heard << u"cancelled"_s; });

    type(u"Find"_s, u"ab"_s);
    press(Qt::Key_Return);
    tap(u"Clear text"_s);
    tap(u"Cancel"_s);
    // Typing reports the text after each key. Clearing reports the empty text once, and Cancel
    // adds no second one, as the text is empty by then.
    EXPECT_EQ(heard.join(u' '), "began [a] [ab] search ab [] cancelled");
    EXPECT_TRUE(doesNotSee(u"Cancel"_s));
}

// Cancel stands whole inside the bar's margin, and wears no ring while the field it hands its focus to is typed in.
TEST_F(ControlsTest, SearchBarCancelStandsWholeInsideTheMarginWithoutARing) {
    auto *bar = new SearchBar(u"Find"_s);
    bar->setShowsCancelButton(SearchBar::CancelButton::WhileSearching);
    showColumn({bar});
    type(u"Find"_s, u"ab"_s);
    // Since a Tab, the window shows where the focus is.
    press(Qt::Key_Tab);
    ASSERT_TRUE(bar->isEditing());
    Button *cancel = bar->cancelButton();
    ASSERT_TRUE(cancel->isVisible());
    saveScreenshot(u"search-bar-cancel"_s);
    EXPECT_FALSE(style::showsFocus(cancel));
    const QRect word = cancel->contentsRect();
    // The area inside the button's margins has to hold the whole word, and its right end, taken to
    // the bar's coordinates, has to keep the bar's margin.
    EXPECT_GE(word.width(), QFontMetrics(cancel->font()).horizontalAdvance(u"Cancel"_s));
    EXPECT_LE(cancel->mapTo(bar, word.topRight()).x(), bar->width() - style::kMargin);
    EXPECT_TRUE(bar->textField()->hasFocus());
}

// A strip's colour keeps the field's text legible: a light one shows through the quiet fill, a dark one lightens it.
TEST_F(ControlsTest, SearchBarFieldReadsOnTheColourOfItsStrip) {
    struct Case {
        QColor strip;
        QColor field;
    };
    const QColor light = SearchBar::kLightFieldColor;
    auto *bar = new SearchBar(u"Find"_s);
    showColumn({bar});
    type(u"Find"_s, u"ab"_s);
    // Pale and transparent strips keep the quiet fill; the mid grey, the blue, black and even
    // half-transparent black call for the light field.
    for (const auto &[strip, field] :
         {Case{style::kBackground, style::kFill}, Case{style::kGroupedBackground, style::kFill},
          Case{style::kClear, style::kFill}, Case{QColor(0xe5, 0xe5, 0xea), style::kFill},
          Case{QColor(0x8e, 0x8e, 0x93), light}, Case{QColor(0x07, 0x59, 0x85), light}, Case{Qt::black, light},
          Case{style::faded(Qt::black, 0.5), light}}) {
        SCOPED_TRACE(strip.name(QColor::HexArgb).toStdString());
        bar->setStripColor(strip);
        EXPECT_EQ(bar->textField()->backgroundColor(), field);
        // A strip that lets its background through has no colour of its own to measure the text
        // against.
        if (strip.alpha() == 255) {
            const test::Legibility legibility = test::Legibility::of(*bar);
            EXPECT_GE(legibility.text, 4.5);
            EXPECT_GE(legibility.magnifier, 3);
        }
    }
}

TEST_F(ControlsTest, TextViewGrowsWithItsTextUpToALimit) {
    auto *notes = new TextView(u"Notes"_s);
    notes->setGrowsWithText(1, 3);
    int edits = 0;
    notes->edited.connect(notes, [&](const QString &) { ++edits; });
    showColumn({notes});
    QList<int> heights;
    // Nine lines go beyond the limit of three, so the last height has to equal the one before it,
    // while the first three grow.
    for (const int lines : {1, 2, 3, 9}) {
        notes->setText(QStringList(lines, u"<i>line</i>"_s).join(u'\n'));
        settle();
        heights << notes->height();
    }
    EXPECT_TRUE(heights[0] < heights[1] && heights[1] < heights[2] && heights[2] == heights[3]);
    // Setting the text four times is the owner's doing and not an edit; typing below is.
    EXPECT_EQ(edits, 0);
    type(u"Notes"_s, u"x"_s);
    EXPECT_EQ(notes->text(), "x");
    EXPECT_GT(edits, 0);
}

TEST_F(ControlsTest, HtmlKeepsToItsLineLimitAndOpensOnlyLinksInSight) {
    QStringList opened;
    auto *text = new HtmlLabel;
    // Four lines count: Ada L, 2, 3 and 4. The closing paragraph holds nothing but a space and
    // takes no line.
    text->setHtml(u"<a href='kv://detail/?tableName=People&amp;oid=1'>Ada <b>L</b></a><br>2<p>3</p>"
                  "<p><a href='https://example.org'>4</a></p><p>&nbsp;</p>"_s);
    text->linkTapped.connect(text, [&](const QString &target) { opened << target; });
    showColumn({text});
    EXPECT_EQ(text->lineCount(300), 4);
    const int fullHeight = text->height();
    text->setNumberOfLines(4);
    EXPECT_FALSE(text->isTruncated());
    text->setFocus(Qt::TabFocusReason);
    // The focus enters at the first link and Tab goes on to the second, which is why example.org
    // comes first in the list of opened links.
    press(Qt::Key_Tab);
    press(Qt::Key_Return);

    text->setNumberOfLines(2);
    settle();
    EXPECT_TRUE(text->isTruncated());
    EXPECT_LT(text->height(), fullHeight / 2);
    // The second link stood here before the limit cut it off; out of sight, it must not be found.
    EXPECT_EQ(text->linkAt({3, fullHeight - 8}), "");
    // Lands on the first line but right of its text, and must open nothing. The next tap hits the
    // link, whose address comes back with a plain ampersand.
    tapAt(text->mapTo(&window(), QPoint(200, 8)));
    tapAt(text->mapTo(&window(), QPoint(8, 8)));
    EXPECT_EQ(opened, QStringList({"https://example.org", "kv://detail/?tableName=People&oid=1"}));
}

TEST_F(ControlsTest, ATextCutAfterASentenceEndsInOneEllipsisAndNoMoreDots) {
    auto *html = new HtmlLabel;
    // One paragraph here and two lines in the label: both limits cut right after the same
    // sentence, with more text to follow.
    html->setNumberOfLines(1);
    auto *label = new Label({}, style::font(), style::kText, 2);
    showColumn({html, label});
    const auto shown = [&](const QString &end) {
        html->setHtml(u"<p>Bring the team to get there%1</p><p>Doors close at the start.</p>"_s.arg(end));
        label->setText(u"Bring the team\nto get there%1\nDoors close at the start."_s.arg(end));
        settle();
        return std::pair{html->grab().toImage(), label->grab().toImage()};
    };
    // Whatever dots the sentence ends in, the ellipsis takes their place.
    const auto withoutDots = shown({});
    for (const QString &end : {u"."_s, u"..."_s, u"…"_s, u". "_s})
        EXPECT_TRUE(shown(end) == withoutDots) << end.toStdString();
}

TEST_F(ControlsTest, HtmlShowsEmbeddedPicturesButNoLocalFile) {
    const QString picture = Home::path() + u"/secret.png"_s;
    ASSERT_TRUE(redSquare().save(picture));
    QFile sheet(Home::path() + u"/secret.css"_s);
    // The file stays open, so it is flushed; otherwise it might still be empty when the label is
    // tried, and the check would pass for the wrong reason.
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly) && sheet.write("p { background-color: red; }") && sheet.flush());
    auto *text = new HtmlLabel;
    showColumn({text});
    const auto showsRed = [&](const QString &html) {
        text->setHtml(html);
        settle();
        return hasColor(text->grab().toImage(), Qt::red);
    };

    // Different ways for HTML to name a local file. The picture is red and the sheet paints
    // paragraphs red, so a red pixel would mean that the file was read.
    for (const QString &html : {u"<img src='%1'>x"_s.arg(picture), u"<img src='file://%1'>x"_s.arg(picture),
                                u"<table background='%1'><tr><td>x</td></tr></table>"_s.arg(picture),
                                u"<p style='background-image: url(%1)'>x</p>"_s.arg(picture),
                                u"<link rel='stylesheet' type='text/css' href='%1'><p>x</p>"_s.arg(sheet.fileName())})
        EXPECT_FALSE(showsRed(html)) << html.toStdString();

    QBuffer png;
    redSquare().save(&png, "PNG");
    // The same red square embedded in the text does show, which also proves that the search for
    // red finds a picture once it is drawn.
    EXPECT_TRUE(showsRed(u"<img src='data:image/png;base64,%1'>"_s.arg(QString::fromLatin1(png.data().toBase64()))));
}

TEST_F(ControlsTest, AColumnOfEveryControlFitsAPhone) {
    auto *avatar = new ImageView(redSquare(), ContentMode::AspectFill);
    avatar->setFixedSize(48, 48);
    avatar->setCornerRadius(Surface::kRound);
    auto *spinner = new ActivityIndicator;
    spinner->startAnimating();
    auto *progress = new ProgressBar;
    progress->setProgress(0.4);
    auto *pages = new PageControl;
    pages->setNumberOfPages(4);
    auto *save = new Button(u"Save"_s);
    save->setImage(Image::glyph(u"star-outline"_s, 20));
    auto *notes = new TextView(u"Notes"_s);
    notes->setGrowsWithText(2, 4);
    notes->setBorder(style::kSeparator);
    notes->setCornerRadius(10);
    auto *html = new HtmlLabel;
    html->setNumberOfLines(5);
    html->setHtml(
        u"<h2>About</h2><p>See the <a href='x'>floor plan</a>, <b>today</b>.</p><ul><li>One</li><li>%1</li></ul>"_s.arg(
            kLongText));
    const Stack texts = column(
        {new Label(kLongText, style::boldFont(16)), new Label(kLongText, style::font(14), style::kSecondaryText, 2)});
    showColumn({new SearchBar, new SegmentedControl({u"All"_s, u"My Schedule"_s, u"Saved"_s}),
                row({avatar, grow(texts)}).spacing(12),
                row({Button::filled(u"Sign In"_s), Button::outlined(u"Later"_s), save}).spacing(8),
                row({new Switch(u"On"_s, true), new Switch(u"Off"_s), spinner, progress}).spacing(12),
                new TextField(u"Email"_s), notes, html, pages});

    // Goes through the inner parts of the controls too, so a child that sticks out of its parent
    // past the window's edge is caught.
    for (const QWidget *widget : findAll<QWidget>())
        EXPECT_LE(widget->mapTo(&window(), widget->rect().topRight()).x(), window().width());
    const QImage round = avatar->grab().toImage();
    // In the 48 by 48 avatar, the pixel at (1, 1) lies about 32 from the centre, outside a circle
    // of radius 24, so it must not show the picture's red.
    EXPECT_NE(round.pixelColor(1, 1), round.pixelColor(round.rect().center()));
    saveScreenshot(u"controls"_s);
}

} // namespace
} // namespace qh
