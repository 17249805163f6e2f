#include "support/app/AppTest.h"

#include "events/launch/KVQEventContextStore.h"
#include "sync/scheduler/ProcessIdentifiers.h"

namespace qh::test {

using ChangingContent = AppTest;

TEST_F(ChangingContent, AnOpenListFollowsWhatTheOrganiserChangesAndDeletes) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://sponsors"));
    ASSERT_TRUE(sees("Kitewire"));
    saveScreenshot("sponsors");
    Value::Array shown = services.query("SELECT oid, organization_name AS name FROM organizations");
    shown.removeIf([&](const Value &organization) { return !find(organization["name"].toText()); });
    ASSERT_GE(shown.size(), 2);

    services.putRow("organizations", {{"oid", shown[0]["oid"]}, {"organization_name", "Renamed & Co."}});
    services.deleteRows("organizations", {shown[1]["oid"].toText()});
    runEventProcess(kKVQDownSyncOperation);
    EXPECT_TRUE(sees("Renamed & Co."));
    EXPECT_TRUE(doesNotSee(shown[0]["name"].toText()));
    EXPECT_TRUE(doesNotSee(shown[1]["name"].toText()));
}

} // namespace qh::test
