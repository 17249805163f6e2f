#include "support/app/AppTest.h"

#include "kit/controls/ImageView.h"
#include "support/platform/Wait.h"

namespace qh::test {

class ReadingTheGuide : public AppTest, public testing::WithParamInterface<const char *> {
protected:
    ReadingTheGuide() {
        if (GetParam() == u"tablet"_s)
            useTablet();
    }

    void visit(const QString &table, const QString &oid) {
        ASSERT_TRUE(open(u"kv://detail/?tableName=%1&oid=%2"_s.arg(table, oid)));
        ASSERT_TRUE(sees("detail_header_title_label"));
        EXPECT_TRUE(waitUntil([&] {
            const auto *picture = find<ImageView>("detail_header_image");
            return !picture || picture->image();
        }));
        saveScreenshot(u"%1-%2"_s.arg(GetParam(), table));
    }

    QString firstOid(const QString &sql) const { return services.query(sql).first()["oid"].toText(); }
};

TEST_P(ReadingTheGuide, EveryKindOfRecordHasAPage) {
    startInSampleEvent();
    visit("activities", sample::kKeynote);
    visit("people", firstOid("SELECT person_oid AS oid FROM presenters WHERE activity_oid = 'keynote-2'"));
    visit("pages", sample::kWelcomePage);
    visit("locations", firstOid("SELECT oid FROM locations WHERE map_oid IS NULL"));
}

INSTANTIATE_TEST_SUITE_P(Devices, ReadingTheGuide, testing::Values("phone", "tablet"));

} // namespace qh::test
