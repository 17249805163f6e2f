/*
 * Derives an appointment's status (text, colours, italics, group icon) from stored schedule items
 * and invitees, and checks how a card shows it. The fixture fills both tables before any sign-in;
 * a test then signs in or not and asks for a status by the item's oid. One test takes a plain card
 * through three states in a row, since a reused card must keep no trace of the last one. The two
 * layout tests need no rows: they set the icon's visibility, force a layout and read the frames
 * back.
 */
#include "features/agenda/timeline/KVQMyScheduleAppointmentCardView.h"
#include "features/agenda/timeline/KVQMyScheduleAppointmentStatus.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "support/model/TestEvent.h"
#include "support/platform/Printers.h"
#include "theme/images/Images.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

class AppointmentStatusTest : public testing::Test {
protected:
    AppointmentStatusTest() {
        // "planned" and "own" both have an empty organizer. What tells them apart is the invitee
        // row that "planned" gets below: with it the item reads as prescheduled, without it as
        // private.
        test.insert("schedule_items", {"oid", "name", "organizer", "start_datetime", "end_datetime"},
                    {{"accepted", "Pitch", "grace", "2016-05-02 10:00:00.000", "2016-05-02 11:00:00.000"},
                     {"planned", "Meet the jury", "", "2016-05-02 11:00:00.000", "2016-05-02 11:30:00.000"},
                     {"declined", "Demo", "grace", "2016-05-02 12:00:00.000", "2016-05-02 12:30:00.000"},
                     {"pending", "Coffee", "grace", "2016-05-02 13:00:00.000", "2016-05-02 13:15:00.000"},
                     {"created", "Lunch", "grace", "2016-05-02 14:00:00.000", "2016-05-02 15:00:00.000"},
                     {"hosted", "Review", kTestUserIdent, "2016-05-02 15:00:00.000", "2016-05-02 16:00:00.000"},
                     {"own", "Call home", "", "2016-05-02 17:00:00.000", "2016-05-02 17:10:00.000"}});
        // "own" has no row here. The row of "hosted" belongs to the other person, so its pending
        // state must not turn the host's text into a pending one.
        test.insert("schedule_item_invitees", {"oid", "schedule_item_oid", "ident", "state"},
                    {{"i1", "accepted", kTestUserIdent, "accepted"},
                     {"i2", "planned", kTestUserIdent, "accepted"},
                     {"i3", "declined", kTestUserIdent, "declined"},
                     {"i4", "pending", kTestUserIdent, "pending"},
                     {"i5", "created", kTestUserIdent, "created"},
                     {"i6", "hosted", "grace", "pending"}});
    }

    TestEvent test;
};

TEST_F(AppointmentStatusTest, TellsTheUsersPartInEachAppointment) {
    test.signIn();
    const QColor grey(106, 106, 106);
    // "pending" and "created" must give the same text, although their stored states differ.
    // Declined is the one case with a background other than white, and hosted the one with the
    // icon.
    const struct {
        QString oid, text;
        QColor color;
        bool isItalic, showsGroupIcon;
        QColor background;
    } cases[] = {
        {"accepted", QuillhavenStrings::MyScheduleAppointmentAccepted(), {60, 198, 73}, false, false, Qt::white},
        {"planned", QuillhavenStrings::MySchedulePrescheduledAppointmnent(), grey, false, false, Qt::white},
        {"declined", QuillhavenStrings::MyScheduleAppointmentDeclined(), {208, 2, 27}, false, false, {216, 216, 216}},
        {"pending", QuillhavenStrings::MyScheduleAppointmentPendingResponse(), grey, true, false, Qt::white},
        {"created", QuillhavenStrings::MyScheduleAppointmentPendingResponse(), grey, true, false, Qt::white},
        {"hosted", QuillhavenStrings::MyScheduleAppointmentHost(), grey, true, true, Qt::white},
        {"own", QuillhavenStrings::MyScheduleAppointmentPrivate(), grey, true, false, Qt::white},
    };
    for (const auto &expected : cases) {
        const auto status = KVQMyScheduleAppointmentStatus::forScheduleItemOid(expected.oid);
        EXPECT_EQ(status.text, expected.text) << expected.oid.toStdString();
        EXPECT_EQ(status.textColor, expected.color) << expected.oid.toStdString();
        EXPECT_EQ(status.isItalic, expected.isItalic) << expected.oid.toStdString();
        EXPECT_EQ(status.showsGroupIcon, expected.showsGroupIcon) << expected.oid.toStdString();
        EXPECT_EQ(status.backgroundColor, expected.background) << expected.oid.toStdString();
    }
}

TEST_F(AppointmentStatusTest, WithoutAUserEveryAppointmentIsTheirsToHostOrPrivate) {
    // The accepted invitee row is that of the test user, who is not signed in, so it has no part
    // here. This item has an organizer and reads as hosted; the next has none and reads as
    // private.
    EXPECT_EQ(KVQMyScheduleAppointmentStatus::forScheduleItemOid("accepted").text,
              QuillhavenStrings::MyScheduleAppointmentHost());
    EXPECT_EQ(KVQMyScheduleAppointmentStatus::forScheduleItemOid("own").text,
              QuillhavenStrings::MyScheduleAppointmentPrivate());
}

/// The parts of an appointment's card that its status dresses.
struct AppointmentCard : View {
    Label *titleLabel() { return &title; }
    Label *statusLabel() { return &status; }
    ImageView *groupImageView() { return &group; }

    Label title{u"Demo"_s};
    Label status{QString(), style::font(12)};
    ImageView group;
};

TEST_F(AppointmentStatusTest, AReusedCardTakesTheNewStateWholly) {
    test.signIn();
    AppointmentCard card;
    // Declined greys both the title and the card, which gives the next state something to undo.
    updateWithScheduleItemOid(card, "declined");
    EXPECT_EQ(card.title.textColor(), QColor(110, 110, 110));
    EXPECT_EQ(card.backgroundColor(), QColor(216, 216, 216));

    updateWithScheduleItemOid(card, "pending");
    EXPECT_EQ(card.title.textColor(), style::kText);
    EXPECT_EQ(card.backgroundColor(), Qt::white);
    EXPECT_TRUE(card.status.font().italic());
    // Turning the font italic must leave it at the size it was built with.
    EXPECT_EQ(card.status.font().pixelSize(), 12);
    EXPECT_EQ(card.status.text(), "Appointment pending response");

    updateWithScheduleItemOid(card, "hosted");
    EXPECT_FALSE(card.group.isHidden());
}

// The card stacks its four lines under the title; none runs under the group icon of a hosted meeting.
TEST(AppointmentCard, StacksItsLinesAndKeepsThemClearOfTheGroupIcon) {
    KVQMyScheduleAppointmentCardView card;
    EXPECT_EQ(card.size(), QSize(260, 100));
    EXPECT_EQ(card.statusLabel()->text(), "Not Responded/Accepted/Declined");
    EXPECT_EQ(card.groupImageView()->size(), lf_bundleImageNamed(u"myschedule/group-icon.png"_s).size().toSize());
    card.titleLabel()->setText(u"A title long enough to run past the corner of the card where the icon sits"_s);
    card.startEndTimeLabel()->setText(u"10:00 AM - 11:00 AM"_s);
    // One past the last column, unlike QRect::right(), which is one less. Widths and margins then
    // add up without a correction.
    const auto right = [](const QWidget *view) { return view->x() + view->width(); };
    for (const bool isHosted : {false, true}) {
        card.groupImageView()->setVisible(isHosted);
        card.setNeedsLayout();
        card.layoutIfNeeded();
        const QWidget *icon = card.groupImageView();
        EXPECT_EQ(icon->pos(), QPoint(260 - 15 - icon->width(), 15));
        // Without the icon the lines may run to its right edge, 260 - 15 = 245. With it they end 8
        // before its left edge: an icon 20 wide would sit at 225 and stop them at 217.
        const int limit = isHosted ? icon->x() - 8 : right(icon);
        // The title's text is too long for either limit, so its frame must end exactly there; the
        // other lines may be shorter.
        EXPECT_EQ(right(card.titleLabel()), limit) << isHosted;
        const QList<const QWidget *> lines{card.titleLabel(), card.startEndTimeLabel(), card.locationLabel(),
                                           card.statusLabel()};
        for (qsizetype line = 0; line < lines.size(); ++line) {
            EXPECT_EQ(lines[line]->x(), 15);
            EXPECT_LE(right(lines[line]), limit);
            EXPECT_EQ(lines[line]->y(), line ? lines[line - 1]->y() + lines[line - 1]->height() : 15) << line;
        }
    }
}

// The status line takes the card's width as the lines above it do, short of the group icon when that shows.
TEST(AppointmentCard, TheStatusLineFollowsTheCardsWidth) {
    KVQMyScheduleAppointmentCardView card;
    const auto right = [](const QWidget *view) { return view->x() + view->width(); };
    struct Case {
        int width;
        bool isHosted;
    };
    // One card goes through all the cases, so widths shrink as well as grow, and the step from the
    // third to the fourth changes nothing but the icon. A frame kept from the step before would
    // show up.
    for (const auto &[width, isHosted] :
         {Case{420, false}, Case{200, false}, Case{420, true}, Case{420, false}, Case{260, true}, Case{600, true}}) {
        SCOPED_TRACE(std::to_string(width) + (isHosted ? " hosted" : ""));
        card.groupImageView()->setVisible(isHosted);
        card.resize(width, card.height());
        card.setNeedsLayout();
        card.layoutIfNeeded();
        const QWidget *icon = card.groupImageView();
        // The limit is taken from the icon even when it is hidden, so the layout has to place the
        // icon in both states.
        const int limit = isHosted ? icon->x() - 8 : right(icon);
        EXPECT_EQ(right(card.locationLabel()), limit);
        EXPECT_EQ(card.statusLabel()->x(), 15);
        EXPECT_EQ(right(card.statusLabel()), limit);
    }
}

} // namespace
} // namespace qh::test
