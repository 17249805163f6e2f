#include "kit/scrolling/SectionColumn.h"
#include "kit/Layout.h"
#include "kit/View.h"
#include "kit/controls/Button.h"
#include "kit/gestures/Gesture.h"
#include "support/kit/ScreenTest.h"

namespace qh {
namespace {

QWidget *block(int height) {
    auto *widget = new View(Qt::gray);
    widget->setFixedHeight(height);
    return widget;
}

void place(SectionColumn *column) {
    column->layout()->setGeometry(column->rect());
}

class SectionColumnTest : public test::ScreenTest {};

} // namespace

TEST_F(SectionColumnTest, EachSectionHasItsOwnInsetsAndSpacing) {
    auto *column = new SectionColumn;
    QWidget *a = block(10), *b = block(20), *hidden = block(30), *c = block(40), *d = block(5);
    column->addSection({a, nullptr, b}, {QMargins(11, 0, 11, 11), 5});
    column->addSection({hidden, c}, {QMargins(), 0});
    // Drawn up into the section before it.
    column->addSection({d}, {QMargins(20, -5, 30, 0), 0});
    hidden->hide();
    column->resize(300, 1000);
    place(column);

    EXPECT_EQ(a->geometry(), QRect(11, 0, 278, 10));
    EXPECT_EQ(b->geometry(), QRect(11, 15, 278, 20));
    EXPECT_EQ(c->geometry(), QRect(0, 46, 300, 40)) << "a hidden item takes no room, nor spacing";
    EXPECT_EQ(d->geometry(), QRect(20, 81, 250, 5));
    EXPECT_EQ(column->heightForWidth(300), 86);

    column->setSpacing(0, {QMargins(0, 10, 0, 0), 2});
    place(column);
    EXPECT_EQ(b->geometry(), QRect(0, 22, 300, 20));
    EXPECT_EQ(column->heightForWidth(300), 82);

    // Shorter than the room it is given, the content rests in its middle when asked to.
    column->setCentresShortContentIn(column);
    column->resize(300, 182);
    place(column);
    EXPECT_EQ(a->geometry().top(), 50 + 10);
    // By the room under the last item: the insets below it are not part of what is centred.
    column->setSpacing(2, {QMargins(20, -5, 30, 11), 0});
    place(column);
    EXPECT_EQ(a->geometry().top(), 50 + 10);
    EXPECT_EQ(column->heightForWidth(300), 93);

    // In a view that it scrolls in, the room is the view's: a column as tall as its content, insets and all, is only
    // moved while its last item ends above the view's bottom.
    auto *view = new QWidget;
    column->setCentresShortContentIn(view);
    column->resize(300, 93);
    for (const auto &[viewHeight, top] : {std::pair{182, 50}, {90, 4}, {82, 0}, {60, 0}}) {
        view->resize(300, viewHeight);
        place(column);
        EXPECT_EQ(a->geometry().top(), top + 10) << "in a view " << viewHeight << " high";
    }
    delete view;
    place(column);
    EXPECT_EQ(a->geometry().top(), 10) << "a view that has gone centres nothing";
    delete column;
}

TEST_F(SectionColumnTest, ADisabledButtonLetsATapThroughToTheViewAroundIt) {
    auto *page = new View(Qt::white);
    auto *around = new View;
    auto *button = Button::filled(u"Go"_s);
    row({button}).margins(12).into(around);
    column({around, stretch()}).into(page);
    int taps = 0, pressed = 0;
    onTap(around, [&] { ++taps; });
    button->tapped.connect(page, [&] { ++pressed; });
    showView(page);
    tap(button);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(taps, 0) << "an enabled button keeps its taps";
    button->setEnabled(false);
    tap(button);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(taps, 1);
}

} // namespace qh
