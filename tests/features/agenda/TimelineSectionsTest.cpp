/*
 * Places three hour headers of the timeline in one white view, reads where their text and the line
 * beside it really end up, then gives the theme another colour for the text and looks at the label
 * again.
 */
#include "features/agenda/timeline/KVQMyScheduleSectionHeaderView.h"
#include "kit/controls/Label.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/theme/TestTheme.h"
#include "views/Separators.h"

namespace qh::test {
namespace {

class TimelineSectionsTest : public ScreenTest {
protected:
    TestEvent test;
};

TEST_F(TimelineSectionsTest, HourHeadersCentreTheirTextAndLineAndFollowTheTheme) {
    auto *holder = new View(Qt::white);
    QList<KVQMyScheduleSectionHeaderView *> headers;
    for (const QString &hour : {u"9 AM"_s, u"10 AM"_s, u"12 PM"_s}) {
        headers << new KVQMyScheduleSectionHeaderView(375, hour);
        headers.last()->setParent(holder);
        // The list already counts the new header here, so the tops are 40, 80 and 120 and the
        // headers do not overlap.
        headers.last()->setGeometry(0, 40 * headers.size(), 375, 15);
    }
    showView(holder);
    settle();

    for (KVQMyScheduleSectionHeaderView *header : headers) {
        const QRect text = header->hourLabel()->geometry();
        const QRect line = header->separator()->geometry();
        EXPECT_EQ(text.left(), 10);
        EXPECT_EQ(line.left(), text.right() + 1 + 10) << "the line starts 10 after the text";
        // A header is 15 high, so its rows run from 0 to 14 and the middle one is 7; the one point
        // of play covers a text of even height.
        EXPECT_LE(std::abs(text.center().y() - 7), 1);
        EXPECT_LE(std::abs(line.center().y() - 7), 1);
        EXPECT_EQ(line.width(), 375 - 80);
    }
    // "10 AM" is wider than "9 AM", so a line at a fixed place would fail here.
    EXPECT_GT(headers[1]->separator()->x(), headers[0]->separator()->x());

    applyTheme({{"detail_section_header_text", "200,10,20"}});
    EXPECT_EQ(headers[0]->hourLabel()->textColor(), QColor(200, 10, 20));
    saveScreenshot(u"my_schedule_hour_headers"_s);
}

} // namespace
} // namespace qh::test
