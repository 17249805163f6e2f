/*
 * Drives a form with a title field, a date row and a picker row through taps, drags and keys.
 * Opening one row folds the other. The date row shows Oslo time but holds instants, so the
 * expected dates are written in UTC, two hours behind.
 */
#include "kit/forms/Form.h"
#include "kit/controls/TextField.h"
#include "kit/forms/Wheel.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/FakeClock.h"

namespace qh::test {

using FormTest = ScreenTest;

TEST_F(FormTest, RowsUnfoldOneAtATimeAndDatesKeepToTheirZoneAndRange) {
    auto *title = new TextField("Title");
    title->setPlain();
    auto *start = new DateTimeRow(
        "Start", "start", {instant("2016-05-01T22:00:00Z"), instant("2016-05-03T10:00:00Z"), QTimeZone("Europe/Oslo")});
    start->setDate(instant("2016-05-02T08:00:00Z"));
    auto *alert = new PickerRow("Alert", "alert");
    alert->setItems({"No reminder", "5 minutes before", "15 minutes before"}, 0);
    int picked = 0;
    alert->picked.connect(alert, [&](int index) {
        picked = index;
        alert->setValueText(alert->items().at(index));
    });
    auto *form = new Form;
    form->addSection({title});
    form->addSection({start, alert});
    showView(form);

    tap("Start");
    ASSERT_TRUE(seesTextContaining("10:00"));
    saveScreenshot("form");
    QWidget *hours = find("Hour");
    const QPoint middle = hours->mapTo(&window(), hours->rect().center());
    // Dragging up by 102 pixels turns the wheel three rows, from 10 to 13 in Oslo, which is 11:00
    // UTC.
    drag(middle + QPoint(0, 51), middle - QPoint(0, 51));
    EXPECT_EQ(start->date(), instant("2016-05-02T11:00:00Z"));
    find("Day")->setFocus();
    // A day later would be 11:00 UTC on 3 May, past the end of the range, so the date stops at
    // 10:00.
    press(Qt::Key_Down);
    EXPECT_EQ(start->date(), instant("2016-05-03T10:00:00Z"));

    tap("Alert");
    EXPECT_FALSE(start->isExpanded());
    QWidget *choices = findAll<Wheel>().value(0);
    ASSERT_TRUE(choices);
    tapAt(choices->mapTo(&window(), QPoint(choices->width() / 2, choices->height() - 5)));
    EXPECT_EQ(picked, 2);
    EXPECT_TRUE(sees("15 minutes before"));
}

} // namespace qh::test
