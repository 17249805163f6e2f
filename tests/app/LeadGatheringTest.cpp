/*
 * Saves two made-up leads under the signed-in user's single submit URL, then checks that they wait
 * in the store, reach the service and stop waiting.
 */
#include "features/debug/DebugPorts.h"

#include "database/stores/Lead.h"
#include "model/event/Event.h"
#include "platform/Port.h"
#include "support/app/AppTest.h"

namespace qh::test {

using LeadGatheringPort = AppTest;

TEST_F(LeadGatheringPort, TheDiagnosticsTestLeadsAreStoredAndUploadedAsScannedOnesAre) {
    startInSampleEvent();
    signIn(sample::kPatron);
    LeadGathering &leads = port<LeadGathering>();
    const QStringList urls = leads.submitUrlsForUser(Event::selectedEvent()->user(), sample::kEvent);
    ASSERT_EQ(urls.size(), 1);
    ASSERT_FALSE(leads.saveLeads({u"random result 0"_s, u"random result 1"_s}, urls[0]));
    EXPECT_EQ(Lead::fetchItemsWaitingUploadInManagedObjectContext(Lead::store()).size(), 2);
    leads.uploadLeads();
    // The service can hold both leads before the store has marked them as uploaded, so the store
    // gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return services.leads().size() == 2; }));
    EXPECT_TRUE(waitUntil([] { return Lead::fetchItemsWaitingUploadInManagedObjectContext(Lead::store()).isEmpty(); }));
}

} // namespace qh::test
